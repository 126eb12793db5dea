// The outside services the game reaches (ad networks, analytics) and the
// engine they report to, installed once for the process by whoever runs the
// game: the stand-ins (stand_ins.h) in every build we ship today.
//
//   if (auto* vista = game::platform::services().vista) vista->isReady(...);
#pragma once

#include <functional>

namespace engine {
class Engine;
}

namespace game::platform {

class AnalyticsClient;
class HarborNetwork;
class PelicanNetwork;
class VistaNetwork;

struct Services {
    engine::Engine* engine = nullptr;  // where trace events and log lines go
    PelicanNetwork* pelican = nullptr;
    HarborNetwork* harbor = nullptr;
    VistaNetwork* vista = nullptr;
    AnalyticsClient* analytics = nullptr;
    std::function<void()> everyFrame;  // run by the PlatformPump on the main thread
};

// Process-wide; all members null until something installs them.
Services& services();

}  // namespace game::platform
