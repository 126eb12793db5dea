// The window's run of the game: under --autoplay the autoplay player is at
// the controls of every fixed frame, without it nothing taps but a person.
#include <gtest/gtest.h>

#include "app/session.h"
#include "backends/headless/platform.h"

namespace {

struct Case {
    const char* what;
    bool autoplay;
    bool tapsPlay;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class SessionAutoplay : public ::testing::TestWithParam<Case> {};

TEST_P(SessionAutoplay, TheMenuIsPlayedOnlyWhenAsked) {
    app::Options options;
    options.assetsDir = JF_SOURCE_ASSETS;
    options.scene = 11;
    options.autoplay = GetParam().autoplay;
    headless::HeadlessPlatform platform;
    app::Session session(options, platform, {});
    session.engine().events().setRecording(true);
    for (int i = 0; i < 3 * 60; ++i) session.step();
    bool tapped = false;
    for (const engine::Event& e : session.engine().events().ofType("tap"))
        tapped = tapped || e.fields.value("name", "") == "playButton";
    EXPECT_EQ(tapped, GetParam().tapsPlay);
}

INSTANTIATE_TEST_SUITE_P(Window, SessionAutoplay,
                         ::testing::Values(Case{"autoplay", true, true}, Case{"person", false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
