/*
 * Moves callables from other threads onto the frame loop: post stores them under the lock, and a
 * pump component in the scene drains them before it runs the installed frame hook.
 */
#include "game/platform/main_thread.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/platform/services.h"

namespace game::platform {

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
}

std::size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> due;
    {
        // Only the swap is locked, so running work may call post itself without deadlocking.
        std::lock_guard lock(mutex_);
        due.swap(work_);
    }
    for (auto& work : due) work();
    return due.size();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return work_.size();
}

void MainThreadQueue::discard() {
    std::lock_guard lock(mutex_);
    work_.clear();
}

MainThreadQueue& mainThread() {
    static MainThreadQueue queue;
    return queue;
}

void PlatformPump::update() {
    mainThread().drain();
    if (auto& everyFrame = services().everyFrame) everyFrame();
}

namespace {

void addPump(engine::Scene& scene) {
    // The name marks a scene that already has a pump; a second one would run the frame hook twice
    // a frame.
    if (scene.tryFind(PlatformPump::kObjectName)) return;
    scene.create(std::string(PlatformPump::kObjectName)).addComponent<PlatformPump>();
}

}  // namespace

void installPlatformPump(engine::Engine& engine) {
    if (engine.hasScene()) addPump(engine.scene());
    engine.onSceneLoaded(addPump);
}

}  // namespace game::platform
