// Work handed to the main thread from elsewhere (an ad network's callback
// thread). post() may be called from any thread; drain() runs on the main
// thread, once a frame, from the PlatformPump component.
//
//   game::platform::mainThread().post([result] { ExhibitAds::Instance().HandleShowResult(result); });
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Engine;
}

namespace game::platform {

class MainThreadQueue {
public:
    void post(std::function<void()> work);
    // Runs everything posted so far, in order; work posted while draining
    // waits for the next drain. Returns how many ran.
    std::size_t drain();
    std::size_t pending() const;
    // Drops what is waiting (the services it was meant for are gone).
    void discard();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> work_;
};

MainThreadQueue& mainThread();

// Drains the main-thread queue and lets the stand-ins advance, every frame.
class PlatformPump : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "platformPump";
    std::string_view typeName() const override { return "PlatformPump"; }
    void update() override;
};

// Gives every scene loaded from now on an object carrying the PlatformPump.
void installPlatformPump(engine::Engine& engine);

}  // namespace game::platform
