// Every tap a button takes is heard: the autoplay player plays each built
// scene (from the scene list) to its end, and every tap of an enabled button
// comes with a sound that starts in the same frame, the button's own tap
// sound or one its operation plays.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/autoplay/autoplay.h"
#include "engine/input/button.h"
#include "engine/input/collider.h"
#include "tests/game/scene_list.h"
#include "tests/game/stage_fixture.h"

namespace {

using stagetest::Stage;

class TapSounds : public testing::TestWithParam<int> {};

TEST_P(TapSounds, EveryTapOfAnEnabledButtonSounds) {
    const int index = GetParam();
    Stage s(index);
    ASSERT_TRUE(s.loaded);
    app::Autoplay player(s.h.engine());
    std::size_t mark = s.h.mark();
    bool hasButtons = false;
    for (engine::Object* o : s.h.scene().objects()) hasButtons = hasButtons || o->button();
    // Once the player is done (the closing scene, a next scene not built) the
    // test taps whatever button is enabled, as a child would.
    for (long f = 0; f < 200 * 60; ++f) {
        if (!player.finished()) player.beforeStep();
        s.h.step();
        if (s.h.scene().index() != index || player.stuck()) break;
        if (!player.finished()) continue;
        for (engine::Object* o : s.h.scene().objects())
            if (o->activeInHierarchy() && o->button() && o->button()->enabled() && o->collider() && o->collider()->enabled()) {
                s.h.tap(o->name());
                break;
            }
        if (s.h.scene().index() != index) break;
    }
    std::set<double> heard;
    for (const auto& e : s.h.find("sound", {{"action", "play"}}, mark)) heard.insert(e.t);
    std::set<std::string> silent;
    auto taps = s.h.find("tap", {}, mark);
    if (hasButtons) {
        EXPECT_FALSE(taps.empty()) << "nothing was tapped in scene " << index;
    }
    for (const auto& e : taps) {
        if (!heard.count(e.t)) silent.insert(e.fields["name"].get<std::string>());
    }
    for (const auto& name : silent) ADD_FAILURE() << name << " was tapped and nothing sounded";
}

INSTANTIATE_TEST_SUITE_P(BuiltScenes, TapSounds, testing::ValuesIn(stagetest::builtScenes()),
                         [](const testing::TestParamInfo<int>& i) { return "scene" + std::to_string(i.param); });

}  // namespace
