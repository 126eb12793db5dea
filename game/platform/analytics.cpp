#include "game/platform/analytics.h"

#include "game/platform/services.h"

namespace game::platform {
namespace {

// A build without an analytics service: events go nowhere.
class NoAnalytics final : public AnalyticsClient {
public:
    void initialize() override {}
    void addProgressionEvent(ProgressionStatus, const std::string&) override {}
    void addProgressionEvent(ProgressionStatus, const std::string&, int) override {}
};

}  // namespace

AnalyticsClient& analytics() {
    static NoAnalytics none;
    AnalyticsClient* installed = services().analytics;
    return installed ? *installed : none;
}

}  // namespace game::platform
