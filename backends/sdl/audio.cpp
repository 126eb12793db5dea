#include "backends/sdl/audio.h"

#include <algorithm>
#include <unordered_set>

#include <SDL.h>

#include "backends/sdl/mixer_library.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/files.h"

namespace player {

namespace {
constexpr int kChannels = 32;
}

SdlMixer::SdlMixer(std::filesystem::path audioDir, const engine::Catalogue& catalogue, Reporter report)
    : audioDir_(std::move(audioDir)), catalogue_(&catalogue), report_(std::move(report)) {}

void SdlMixer::openDevice() {
    if (open_ || tried_) return;
    tried_ = true;
    std::string why;
    const MixerLibrary* mix = openMixer(why);
    if (!mix) {
        if (report_) report_("no sound mixer (" + why + "); playing without sound");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || mix->Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        if (report_) report_(std::string("no audio device (") + SDL_GetError() + "); playing without sound");
        return;
    }
    mix->Mix_Init(MIX_INIT_OGG);
    mix_ = mix;
    open_ = true;
    mix_->Mix_AllocateChannels(kChannels);
    generation_.assign(kChannels, 0);
}

SdlMixer::~SdlMixer() {
    if (!open_) return;
    mix_->Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) mix_->Mix_FreeChunk(c);
    mix_->Mix_CloseAudio();
    mix_->Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixer::chunk(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    auto entry = catalogue_->sounds().find(clip);
    std::filesystem::path file = audioDir_ / (entry != catalogue_->sounds().end() ? entry->second : clip + ".ogg");
    Mix_Chunk* c = nullptr;
    try {
        std::string bytes = engine::readFile(file);
        c = mix_->Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        if (!c && report_) report_("sound \"" + file.string() + "\": " + SDL_GetError() + "; played as silence");
    } catch (const engine::FileError& e) {
        if (report_) report_("sound \"" + file.string() + "\": " + e.reason + "; played as silence");
    }
    chunks_.emplace(clip, c);
    return c;
}

int SdlMixer::play(const std::string& clip, bool loop, float volume) {
    if (!open_) return -1;
    Mix_Chunk* c = chunk(clip);
    if (!c) return -1;
    int channel = mix_->Mix_PlayChannelTimed(-1, c, loop ? -1 : 0, -1);
    if (channel < 0) return -1;
    mix_->Mix_Volume(channel, int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    std::uint32_t gen = ++generation_[std::size_t(channel)];
    return int((gen & 0x7fffff) << 8 | std::uint32_t(channel));
}

void SdlMixer::stop(int handle) {
    if (playing(handle)) mix_->Mix_HaltChannel(handle & 0xff);
}

bool SdlMixer::playing(int handle) const {
    if (!open_ || handle < 0) return false;
    int channel = handle & 0xff;
    if (channel >= int(generation_.size()) || (generation_[std::size_t(channel)] & 0x7fffff) != std::uint32_t(handle) >> 8)
        return false;
    return mix_->Mix_Playing(channel) != 0;
}

void SdlMixer::pause(bool on) {
    if (!open_) return;
    if (on)
        mix_->Mix_Pause(-1);
    else
        mix_->Mix_Resume(-1);
}

Audio::Audio(engine::Engine& engine, Mixer& mixer)
    : engine_(&engine), mixer_(&mixer), queue_(std::make_shared<Queue>()) {
    engine.sounds().listen([q = queue_](const engine::SoundCommand& c) {
        if (q->alive) q->requests.push_back({c.name, c.action == engine::SoundCommand::Action::Play});
    });
}

Audio::~Audio() {
    queue_->alive = false;
    for (auto& [source, b] : bound_) mixer_->stop(b.handle);
}

void Audio::start(engine::SoundSource& source) {
    const engine::SoundDef& def = source.def();
    bound_[&source] = {mixer_->play(def.clip, def.loop, def.volume), def.loop};
}

void Audio::update() {
    std::vector<Request> requests;
    requests.swap(queue_->requests);
    std::unordered_map<std::string, std::vector<engine::SoundSource*>> byName;
    std::unordered_set<engine::SoundSource*> live;
    if (engine_->hasScene()) {
        for (engine::Object* o : engine_->scene().objects()) {
            if (engine::SoundSource* s = o->sound()) {
                byName[o->name()].push_back(s);
                live.insert(s);
            }
        }
    }
    // Sources gone with their scene stop first, so a request never reaches a dead one.
    for (auto it = bound_.begin(); it != bound_.end();) {
        if (live.contains(it->first)) {
            ++it;
            continue;
        }
        mixer_->stop(it->second.handle);
        it = bound_.erase(it);
    }
    for (const Request& r : requests) {
        auto named = byName.find(r.name);
        if (named == byName.end()) {
            if (r.play && engine_->catalogue().hasSound(r.name)) mixer_->play(r.name, false, 1);
            continue;
        }
        for (engine::SoundSource* s : named->second) {
            auto b = bound_.find(s);
            if (!r.play) {
                if (b != bound_.end()) mixer_->stop(b->second.handle), bound_.erase(b);
                continue;
            }
            const engine::SoundDef& def = s->def();
            bool music = def.loop && def.playOnCreate;
            if (b != bound_.end() && music && mixer_->playing(b->second.handle)) continue;
            if (b != bound_.end()) mixer_->stop(b->second.handle);
            if (s->playing()) start(*s);
        }
    }
    for (engine::SoundSource* s : live) {
        auto b = bound_.find(s);
        if (b == bound_.end()) {
            if (s->playing()) start(*s);
            continue;
        }
        if (!s->playing()) {
            mixer_->stop(b->second.handle);
            bound_.erase(b);
        } else if (!b->second.loop && !paused_ && !mixer_->playing(b->second.handle)) {
            s->finished();
            bound_.erase(b);
        }
    }
}

void Audio::setPaused(bool on) {
    if (on == paused_) return;
    paused_ = on;
    mixer_->pause(on);
}

}  // namespace player
