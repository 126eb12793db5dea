// The keyboard focus: which buttons it can reach, how the keys move it, and
// that Enter and Escape tap as a finger would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

using engine::Key;
using engine::Vec2;

class Keys : public jftest::EngineTest {
protected:
    Keys() { stage.addComponent<jftest::Probe>(); }

    // The cancel flag marks the button that Escape taps. The order matters when one button covers
    // another or when two cancel buttons are shown.
    engine::Object& button(const std::string& name, Vec2 at, int order = 1, bool cancel = false) {
        engine::Object& o = scene.create(name);
        o.setPosition({at.x, at.y, 0});
        o.setSprite({"box", {1, 1}}, engine::kShown, order);
        o.setCollider({.size = {1, 1}});
        o.setButton({.onTap = "ping", .cancel = cancel});
        return o;
    }
    // The key takes effect in the step that follows, so the tests can look at the focus or the
    // taps straight after this call.
    void key(Key k) {
        engine.input().keyDown(k);
        steps(1);
    }
    // An empty name means that no focus is shown.
    std::string focused() {
        engine::Object* f = engine.input().focus().focused(scene);
        return f ? f->name() : "";
    }
    std::vector<std::string> taps() {
        std::vector<std::string> out;
        for (const engine::Event& e : engine.events().ofType("tap")) out.push_back(e.fields["name"]);
        return out;
    }
    std::vector<std::string> reachable() {
        std::vector<std::string> out;
        for (engine::Object* o : engine::reachableButtons(scene)) out.push_back(o->name());
        return out;
    }

    engine::Object& stage = scene.create("Stage");
};

// Buttons at y = 1.2 and y = 1 count as one row and are read from left to right, so "topLeft"
// comes first. Each button left out fails for a single reason of its own.
TEST_F(Keys, OnlyButtonsAFingerCouldTapAreReachableInReadingOrder) {
    button("topRight", {2, 1});
    button("topLeft", {-2, 1.2f});  // a little higher, still the top row
    button("bottom", {0, -1});
    button("disabled", {0, 0}).button()->setEnabled(false);
    button("hidden", {2, -1}).sprite()->setColour(engine::kHidden);
    button("inactive", {-2, -1}).setActive(false);
    button("covered", {4, 0});
    // The cover has no button, but its collider lies above "covered" (order 5 against 1) and is
    // larger, so a finger could not get through to it.
    engine::Object& cover = scene.create("cover");
    cover.setPosition({4, 0, 0});
    cover.setSprite({"box", {1.2f, 1.2f}}, engine::kShown, 5);
    cover.setCollider({.size = {1.2f, 1.2f}});
    EXPECT_EQ(reachable(), (std::vector<std::string>{"topLeft", "topRight", "bottom"}));
}

TEST_F(Keys, TabAndArrowsMoveTheFocusAndEnterTaps) {
    button("a", {-2, 1});
    button("b", {2, 1});
    button("c", {-2, -1});
    // Each key starts from where the last one left the focus, so the rows can't be reordered. Up
    // from "c" picks "a", straight above, and not "b", which is as high but four units to the
    // side.
    const std::pair<Key, const char*> moves[] = {
        {Key::Tab, "a"},      // the first key only shows the focus
        {Key::Tab, "b"},      {Key::Tab, "c"},   {Key::Tab, "a"},  // round again
        {Key::ShiftTab, "c"}, {Key::Up, "a"},    {Key::Right, "b"},
        {Key::Right, "b"},    // nothing further that way
        {Key::Down, "c"},     // the nearest below, sideways counting double
    };
    for (auto [k, expected] : moves) {
        key(k);
        EXPECT_EQ(focused(), expected) << engine::keyName(k);
    }
    // Moving the focus must not tap anything. Enter and Space then tap the same button, as a tap
    // leaves the focus where it is.
    EXPECT_TRUE(taps().empty());
    key(Key::Enter);
    key(Key::Space);
    EXPECT_EQ(taps(), (std::vector<std::string>{"c", "c"}));
    EXPECT_TRUE(engine.events().ofType("press").empty()) << "a key tap is no pointer press";
}

TEST_F(Keys, APressHidesTheFocusAndAButtonThatGoesTakesItAlong) {
    engine::Object& a = button("a", {-2, 0});
    button("b", {2, 0});
    key(Key::Tab);
    EXPECT_EQ(focused(), "a");
    // The press lands on empty ground at (0, 2). It hides the focus even though it hits no button.
    engine.input().fingerDown(0, engine.camera().worldToScreen({0, 2}));
    steps(1);
    EXPECT_EQ(focused(), "");
    engine.input().fingerUp(0);
    key(Key::Tab);
    // The focus had come back on "a", and disabling that button leaves it nowhere; it does not
    // jump to "b" by itself.
    a.button()->setEnabled(false);
    EXPECT_EQ(focused(), "");
    key(Key::Enter);  // shows the focus again, on what is left
    EXPECT_EQ(focused(), "b");
    EXPECT_TRUE(taps().empty());
}

TEST_F(Keys, EscapeTapsTheCancelButtonOfTheDialogOnTop) {
    button("play", {0, 0});
    EXPECT_FALSE(engine.input().takesEscape(engine)) << "nothing to close: the window may quit";
    key(Key::Escape);
    EXPECT_TRUE(taps().empty());
    button("noticeClose", {-3, 0}, 3, true);
    // By position "noticeClose" would come first, being in the same row and further left. The
    // cancel flag moves it to the end.
    EXPECT_EQ(reachable().back(), "noticeClose") << "what closes comes last";
    button("dialogClose", {3, 0}, 7, true);
    EXPECT_TRUE(engine.input().takesEscape(engine));
    // Two cancel buttons are up, and only the one with the higher order, 7 against 3, is tapped.
    key(Key::Escape);
    EXPECT_EQ(taps(), std::vector<std::string>{"dialogClose"});
}

TEST_F(Keys, AFullScreenCardTakesTheKeysAndEscapeClosesItOnceItCan) {
    button("play", {0, 0});
    bool closed = false;
    engine.overlays().show({.id = "card", .closableAt = engine.runTime() + 0.5, .onClosed = [&] { closed = true; }});
    // The card claims Escape even before it may be closed, so the key can't quit the window in the
    // meantime.
    EXPECT_TRUE(engine.input().takesEscape(engine));
    key(Key::Tab);
    key(Key::Enter);
    key(Key::Escape);
    EXPECT_FALSE(closed) << "not closable yet";
    advance(0.5);
    key(Key::Escape);
    EXPECT_TRUE(closed);
    // Tab and Enter pressed under the card never reached "play".
    EXPECT_TRUE(taps().empty());
}

TEST(KeyNames, ReadBack) {
    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::Tab, Key::ShiftTab, Key::Enter, Key::Space, Key::Escape})
        EXPECT_EQ(engine::keyNamed(engine::keyName(k)), k);
    // An unknown name gives a result that tests false, not some default key.
    EXPECT_FALSE(engine::keyNamed("F1"));
}

}  // namespace
