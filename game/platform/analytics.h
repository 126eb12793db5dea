// The analytics client the game reports its progression to.
//
//   game::platform::analytics().initialize();
//   game::platform::analytics().addProgressionEvent(ProgressionStatus::Start, "game");
//   game::platform::analytics().addProgressionEvent(ProgressionStatus::Complete, "game", 1);
#pragma once

#include <string>

namespace game::platform {

enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void initialize() = 0;
    virtual void addProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
    virtual void addProgressionEvent(ProgressionStatus status, const std::string& progression, int score) = 0;
};

// The installed client (services.h); when the build has none, one that drops
// every event, so callers never need to ask.
AnalyticsClient& analytics();

}  // namespace game::platform
