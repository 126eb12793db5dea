#include "engine/media/animator.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {

namespace {

void report(Object& owner, const char* action) {
    owner.engine().events().emit("animator", [&] { return EventFields{{"name", owner.name()}, {"action", action}}; });
}

}  // namespace

Animator::Animator(Object& owner, AnimatorDef def) : owner_(&owner), def_(std::move(def)) {}

void Animator::playDefault() {
    playing_ = true;
    clock_ = 0;
    frame_ = 0;
    report(*owner_, "play");
    advance(0);
}

void Animator::stop() {
    playing_ = false;
    report(*owner_, "stop");
}

void Animator::advance(float dt) {
    if (!playing_) return;
    auto it = def_.clips.find(def_.defaultClip);
    if (it == def_.clips.end() || it->second.frames.empty()) return;
    const Clip& clip = it->second;
    int count = static_cast<int>(clip.frames.size());
    clock_ += dt;
    // A looping clip's clock wraps so that long runs keep their precision.
    if (clip.loop && clip.fps > 0) clock_ = std::fmod(clock_, static_cast<float>(count) / clip.fps);
    int index = clip.fps > 0 ? static_cast<int>(std::floor(clock_ * clip.fps + 1e-4f)) : 0;
    if (clip.loop) {
        index %= count;
    } else if (index >= count) {
        // A one-shot clip holds its last frame.
        index = count - 1;
        playing_ = false;
    }
    frame_ = index;
    Sprite* sprite = owner_->sprite();
    if (!sprite || sprite->image().name == clip.frames[index]) return;
    // Frames the catalogue does not list keep the size and pivot of the image shown.
    const ImageInfo* info = owner_->engine().catalogue().image(clip.frames[index]);
    sprite->setImage(info ? *info : ImageInfo{clip.frames[index], sprite->image().size, sprite->image().pivot});
}

}  // namespace engine
