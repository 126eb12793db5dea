// Sound, pointer input, the fixed-step clock and the pause while the window
// is away, on a headless engine with the game's mixer rendered frame by frame.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>
#include <map>
#include <set>

#include <SDL.h>
#include <gtest/gtest.h>

#include "backends/headless/platform.h"
#include "backends/sdl/audio.h"
#include "backends/sdl/frame_clock.h"
#include "backends/sdl/frame_pacer.h"
#include "backends/sdl/input_bridge.h"
#include "backends/sdl/lifecycle.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_player.h"
#include "engine/core/engine.h"
#include "game/settings.h"

namespace {

// The mix of one fixed frame, and its loudness.
constexpr std::size_t kFrameSamples = engine::kMixRate / 60;
float rms(const std::vector<float>& block) {
    double sum = 0;
    for (float v : block) sum += double(v) * v;
    return float(std::sqrt(sum / double(block.size())));
}

// The scene's sources heard through the mixer, on the built clips.
class Sound : public ::testing::Test {
protected:
    Sound()
        : engine_({.assetsDir = JF_BUILT_ASSETS, .settingKeys = game::settingKeys()}, platform_),
          sound_(engine_, mixer_, [this](const std::string& m) { reports_.push_back(m); }) {
        engine_.startEmptyScene(1, "Test");
    }

    engine::Object& source(const std::string& name, engine::SoundDef def) {
        engine::Object& o = engine_.scene().create(name);
        o.setSound(std::move(def));
        return o;
    }
    // One frame as the window runs it; the mix of it in `heard`.
    void frame() {
        engine_.step();
        sound_.update();
        heard.assign(kFrameSamples, 0);
        mixer_.render(heard);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    headless::HeadlessPlatform platform_;
    engine::Engine engine_;
    engine::Mixer mixer_;
    std::vector<std::string> reports_;
    engine::SoundPlayer sound_;
    std::vector<float> heard;
};

TEST_F(Sound, PlayRestartsFromTheStartStopHaltsLoopLoops) {
    engine::SoundSource& pick = *source("pick", {.clip = "pick"}).sound();
    engine::SoundSource& hum = *source("blender", {.clip = "blender_hum", .loop = true}).sound();
    frame();
    EXPECT_EQ(mixer_.voices(), 0u);
    EXPECT_EQ(rms(heard), 0);

    pick.play();
    hum.play();
    frame();
    EXPECT_EQ(mixer_.voices(), 2u);
    EXPECT_GT(rms(heard), 0.01f);
    // A restart: the old start fades out under the new one, then goes.
    pick.play();
    frame();
    EXPECT_EQ(mixer_.voices(), 2u);
    EXPECT_EQ(sound_.channels(), 2u);
    hum.stop();
    frame();
    EXPECT_EQ(sound_.channels(), 1u);
    frames(3);
    EXPECT_EQ(mixer_.voices(), 1u);
    // A loop plays on past its length; stopped and played again within one frame, it sounds.
    hum.play();
    frames(5 * 60);
    EXPECT_TRUE(hum.playing());
    EXPECT_GT(rms(heard), 0.01f);
    hum.stop();
    hum.play();
    frame();
    EXPECT_TRUE(hum.playing());
    EXPECT_EQ(sound_.channels(), 1u);
    EXPECT_TRUE(reports_.empty()) << reports_[0];
}

// The window keeps no trace: the sound comes from the engine's sound
// commands, not from events, so none is built and every clip still sounds.
TEST_F(Sound, SoundsWithoutATrace) {
    engine_.events().setRecording(false);
    engine_.events().clear();
    engine::SoundSource& hum = *source("blender", {.clip = "blender_hum", .loop = true, .volume = 0.5f}).sound();
    hum.play();
    frame();
    EXPECT_GT(rms(heard), 0.01f);
    EXPECT_FALSE(engine_.events().traced());
    EXPECT_TRUE(engine_.events().recorded().empty());
}

TEST_F(Sound, PlayOnCreationStartsAndAnEndedClipFinishesItsSource) {
    engine::SoundSource& chime = *source("chime", {.clip = "chime", .playOnCreate = true}).sound();
    frame();
    EXPECT_EQ(mixer_.voices(), 1u);
    EXPECT_TRUE(chime.playing());
    frames(5 * 60);  // effects last at most 4 s
    EXPECT_FALSE(chime.playing());
    EXPECT_EQ(mixer_.voices(), 0u);
    EXPECT_EQ(sound_.channels(), 0u);
}

TEST_F(Sound, MusicKeptAcrossLoadsNeverRestartsOrDoubles) {
    engine::Object& music = source("music", {.clip = "music_loop", .loop = true, .playOnCreate = true});
    music.keepAcrossLoads();
    source("water", {.clip = "water_pour", .loop = true, .playOnCreate = true});
    frame();
    EXPECT_EQ(mixer_.voices(), 2u);

    // The next scene brings its own copy of the music object, which removes itself at once.
    engine_.startEmptyScene(2, "Next");
    engine::Object& copy = source("music", {.clip = "music_loop", .loop = true, .playOnCreate = true});
    engine_.scene().destroy(copy);
    frames(30);
    EXPECT_EQ(mixer_.voices(), 1u);
    EXPECT_EQ(sound_.channels(), 1u);
    EXPECT_GT(rms(heard), 0.001f);
}

// The tap that changes the scene is heard whole; the old scene's other sounds stop with it.
TEST_F(Sound, AShortInterfaceSoundOutlivesTheSceneChange) {
    engine::SoundSource& click = *source("tapSound", {.clip = "click"}).sound();
    engine::SoundSource& chime = *source("finalSound", {.clip = "chime"}).sound();
    click.play();
    chime.play();
    frame();
    ASSERT_EQ(mixer_.voices(), 2u);
    engine_.startEmptyScene(2, "Next");
    frame();
    EXPECT_EQ(mixer_.voices(), 1u);
    EXPECT_EQ(sound_.channels(), 0u);
    EXPECT_GT(rms(heard), 0.001f);
    frames(60);
    EXPECT_EQ(mixer_.voices(), 0u);
}

// The parents' switches: a category switched off is silent from the next
// frame and plays on; switched on, it is heard where it has got to.
TEST_F(Sound, ACategorySwitchedOffPlaysSilent) {
    source("music", {.clip = "music_loop", .loop = true, .playOnCreate = true});
    frames(2);
    ASSERT_GT(rms(heard), 0.001f);
    engine_.sounds().setOn(engine::SoundCategory::Music, false);
    frames(3);
    EXPECT_EQ(rms(heard), 0);
    EXPECT_EQ(mixer_.voices(), 1u);
    engine_.sounds().setOn(engine::SoundCategory::Music, true);
    frames(3);
    EXPECT_GT(rms(heard), 0.001f);
}

TEST_F(Sound, AwayPausesTheSoundAndStopsTheClock) {
    player::FrameClock clock;
    player::Lifecycle life(engine_, sound_, clock);
    engine::SoundSource& chime = *source("chime", {.clip = "chime"}).sound();
    chime.play();
    frame();
    double before = engine_.time();
    clock.advance(0.01);
    life.setAway(true);
    EXPECT_EQ(clock.pending(), 0);
    frames(10 * 60);
    EXPECT_EQ(engine_.time(), before);
    EXPECT_EQ(rms(heard), 0);
    EXPECT_TRUE(chime.playing());  // held where it was, not run out
    life.setAway(true);
    life.setAway(false);
    frame();
    EXPECT_GT(engine_.time(), before);
    EXPECT_GT(rms(heard), 0.001f);
    EXPECT_FALSE(sound_.paused());
}

// A full-screen advert pauses every sound, the music too, until it closes;
// the window going away meanwhile keeps it paused until both are over.
TEST_F(Sound, AFullScreenAdvertPausesTheSoundUntilItCloses) {
    player::FrameClock clock;
    player::Lifecycle life(engine_, sound_, clock);
    source("music", {.clip = "music_loop", .loop = true, .playOnCreate = true}).keepAcrossLoads();
    frame();
    ASSERT_GT(rms(heard), 0.001f);
    auto frameAsTheWindowDoes = [&] {
        frame();
        life.setCovered(engine_.overlays().blocking());
    };
    engine_.overlays().show({.id = "card", .closesAt = engine_.runTime() + 0.5});
    frameAsTheWindowDoes();
    EXPECT_TRUE(sound_.paused());
    life.setAway(true);
    life.setAway(false);
    EXPECT_TRUE(sound_.paused()) << "back from away, still under the advert";
    frameAsTheWindowDoes();
    frameAsTheWindowDoes();  // the first one fades out
    EXPECT_EQ(rms(heard), 0);
    for (int i = 0; i < 40; ++i) frameAsTheWindowDoes();
    EXPECT_FALSE(sound_.paused());
    EXPECT_GT(rms(heard), 0.001f);
    // The music goes on where it was, not from the start: the same clip, never played again.
    EXPECT_EQ(mixer_.voices(), 1u);
    EXPECT_EQ(sound_.channels(), 1u);
}

TEST(SoundDevice, NoAudioDeviceIsOneLineAndTheMixRunsSilently) {
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> lines;
    {
        engine::Mixer mixer;
        player::SoundDevice device(mixer, [&](const std::string& m) { lines.push_back(m); });
        // The window's way: the opening runs on its own thread, the game goes on meanwhile.
        device.startOpening();
        device.startOpening();
        while (!device.tried()) std::this_thread::yield();
        device.open();
        EXPECT_FALSE(device.opened());
        // A clip still runs its course, a fixed step at a time.
        auto clip = std::make_shared<engine::SoundClip>(engine::SoundClip{std::vector<float>(kFrameSamples * 3, 0.1f)});
        engine::Mixer::Handle h = mixer.play(clip, {});
        for (int i = 0; i < 3; ++i) device.stepSilently();
        EXPECT_TRUE(mixer.playing(h));
        device.stepSilently();
        EXPECT_FALSE(mixer.playing(h));
    }
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no audio device"), std::string::npos) << lines[0];
}

// On SDL's silent driver the device opens.
TEST(SoundDevice, Opens) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> lines;
    {
        engine::Mixer mixer;
        player::SoundDevice device(mixer, [&](const std::string& m) { lines.push_back(m); });
        device.open();
        EXPECT_TRUE(device.opened()) << (lines.empty() ? "" : lines[0]);
    }
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(lines.empty());
}

// --- pointer input ---

SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class Pointer : public ::testing::Test {
protected:
    Pointer() : engine_({}, platform_), bridge_(engine_) {
        engine_.startEmptyScene(1, "Test");
        bridge_.setWindowSize(800, 400);
    }
    engine::Vec2 after(const SDL_Event& e) {
        bridge_.handle(e);
        engine_.step();
        return engine_.input().pointerScreen();
    }

    headless::HeadlessPlatform platform_;
    engine::Engine engine_;
    player::InputBridge bridge_;
};

TEST_F(Pointer, MouseDragsInWindowPixels) {
    EXPECT_EQ(engine_.camera().screenSize(), (engine::Vec2{800, 400}));
    EXPECT_EQ(after(mouse(SDL_MOUSEMOTION, 5, 5)), (engine::Vec2{0, 0}));  // hovering is not input
    EXPECT_EQ(after(mouse(SDL_MOUSEBUTTONDOWN, 100, 200)), (engine::Vec2{100, 200}));
    EXPECT_TRUE(engine_.input().pointerDown());
    EXPECT_EQ(after(mouse(SDL_MOUSEMOTION, 150, 210)), (engine::Vec2{150, 210}));
    after(mouse(SDL_MOUSEBUTTONUP, 150, 210));
    EXPECT_FALSE(engine_.input().pointerDown());
    // Mouse events SDL makes up from touches are not counted twice.
    after(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(engine_.input().pointerDown());
}

TEST_F(Pointer, WithMultiTouchOffOnlyTheFirstFingerCounts) {
    engine_.input().setMultiTouch(false);
    EXPECT_EQ(after(finger(SDL_FINGERDOWN, 71, 0.25f, 0.5f)), (engine::Vec2{200, 200}));
    EXPECT_EQ(after(finger(SDL_FINGERDOWN, 72, 0.75f, 0.5f)), (engine::Vec2{200, 200}));
    EXPECT_EQ(after(finger(SDL_FINGERMOTION, 72, 0.8f, 0.1f)), (engine::Vec2{200, 200}));
    EXPECT_EQ(after(finger(SDL_FINGERMOTION, 71, 0.5f, 0.25f)), (engine::Vec2{400, 100}));
    after(finger(SDL_FINGERUP, 72, 0.8f, 0.1f));
    EXPECT_TRUE(engine_.input().pointerDown());
    after(finger(SDL_FINGERUP, 71, 0.5f, 0.25f));
    EXPECT_FALSE(engine_.input().pointerDown());
    // A finger pressed after the first was lifted counts again.
    EXPECT_EQ(after(finger(SDL_FINGERDOWN, 73, 0.1f, 0.1f)), (engine::Vec2{80, 40}));
    EXPECT_TRUE(engine_.input().pointerDown());
}

// Keys reach the keyboard focus: the mapping of SDL's keys, Shift+Tab, and a
// held Enter that repeats only once.
TEST_F(Pointer, KeysReachTheKeyboardFocus) {
    engine::Scene& s = engine_.scene();
    for (auto [name, x] : {std::pair{"left", -2.0f}, std::pair{"right", 2.0f}}) {
        engine::Object& b = s.create(name);
        b.setPosition({x, 0, 0});
        b.setCollider({});
        b.setButton({.onTap = "nothing", .target = "nobody"});
    }
    auto key = [](SDL_Keycode k, Uint16 mod = 0, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        return e;
    };
    auto focused = [&] {
        engine::Object* f = engine_.input().focus().focused(s);
        return f ? f->name() : std::string();
    };
    EXPECT_FALSE(bridge_.handle(key(SDLK_F1)));
    after(key(SDLK_TAB));
    EXPECT_EQ(focused(), "left");
    after(key(SDLK_RIGHT, 0, 1));  // a held arrow repeats
    EXPECT_EQ(focused(), "right");
    after(key(SDLK_TAB, KMOD_LSHIFT));
    EXPECT_EQ(focused(), "left");
    engine_.events().setRecording(true);
    after(key(SDLK_RETURN));
    after(key(SDLK_RETURN, 0, 1));
    after(key(SDLK_KP_ENTER));
    EXPECT_EQ(engine_.events().ofType("tap").size(), 2u);
}

TEST(FrameClock, FixedStepsFromAnyFrameRate) {
    struct Case {
        const char* what;
        double frameSeconds;
        int frames, steps;
    };
    const Case cases[] = {
        {"60 Hz display", 1.0 / 60, 600, 600},
        {"144 Hz display", 1.0 / 144, 1440, 600},
        {"30 Hz display", 1.0 / 30, 300, 600},
        {"a stall of one second runs at most a few steps", 1.0, 1, player::FrameClock::kMaxSteps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player::FrameClock clock;
        int steps = 0;
        for (int i = 0; i < c.frames; ++i) steps += clock.advance(c.frameSeconds);
        EXPECT_NEAR(steps, c.steps, 1);
    }
    player::FrameClock clock;
    clock.advance(1.0);
    EXPECT_EQ(clock.pending(), 0) << "the rest of a stall is dropped, not run later";
    EXPECT_EQ(clock.advance(-1), 0);
}

// The window sleeps out each frame on the display's rate, with no wall clock:
// frames that take 4 ms leave the rest of the period asleep.
TEST(FramePacer, OneFramePerDisplayPeriodWhateverTheDrawingTakes) {
    struct Case {
        const char* what;
        int refreshRate;
        double period;
    };
    const Case cases[] = {{"60 Hz display", 60, 1.0 / 60}, {"144 Hz display", 144, 1.0 / 144},
                          {"a display that does not say", 0, 1.0 / 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player::FramePacer pacer(c.refreshRate);
        double now = 100;
        pacer.start(now);
        for (int i = 0; i < 120; ++i) {
            now += 0.004;  // the frame's own work
            now += pacer.sleepAfterFrame(now, false);
        }
        EXPECT_NEAR(now, 100 + 120 * c.period, 1e-9);
    }
    player::FramePacer pacer(60);
    pacer.start(0);
    EXPECT_NEAR(pacer.sleepAfterFrame(0.002, true), player::FramePacer::kAwayPeriod - 0.002, 1e-9);
    // A frame far behind its time does not make the next ones rush.
    EXPECT_EQ(pacer.sleepAfterFrame(1.0, false), 0);
    EXPECT_NEAR(pacer.sleepAfterFrame(1.004, false), 1.0 / 60 - 0.004, 1e-9);
    // The display's rate learnt after the first frame: the next frame is due
    // one of its periods after the last one was, not after the learning.
    player::FramePacer learnt;
    learnt.start(0);
    EXPECT_NEAR(learnt.sleepAfterFrame(0.010, false), 1.0 / 60 - 0.010, 1e-9);
    learnt.setRefreshRate(144);
    EXPECT_NEAR(learnt.sleepAfterFrame(1.0 / 60 + 0.002, false), 1.0 / 144 - 0.002, 1e-9);
}

TEST(WindowEvents, QuitAwayBack) {
    auto window = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    auto key = [](SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        return e;
    };
    auto app = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    using player::WindowAction;
    const std::pair<SDL_Event, WindowAction> cases[] = {
        {app(SDL_QUIT), WindowAction::Quit},
        {window(SDL_WINDOWEVENT_CLOSE), WindowAction::Quit},
        {key(SDLK_ESCAPE), WindowAction::Quit},
        {key(SDLK_AC_BACK), WindowAction::Quit},
        {key(SDLK_SPACE), WindowAction::None},
        {window(SDL_WINDOWEVENT_FOCUS_LOST), WindowAction::Away},
        {window(SDL_WINDOWEVENT_MINIMIZED), WindowAction::Away},
        {app(SDL_APP_DIDENTERBACKGROUND), WindowAction::Away},
        {window(SDL_WINDOWEVENT_FOCUS_GAINED), WindowAction::Back},
        {app(SDL_APP_DIDENTERFOREGROUND), WindowAction::Back},
        {window(SDL_WINDOWEVENT_SIZE_CHANGED), WindowAction::Resized},
    };
    for (const auto& [event, action] : cases) EXPECT_EQ(player::classify(event), action) << event.type;
    EXPECT_TRUE(player::backKey(key(SDLK_ESCAPE)) && player::backKey(key(SDLK_AC_BACK)));
    EXPECT_FALSE(player::backKey(key(SDLK_SPACE)));

    EXPECT_TRUE(player::driverShowsWindows("x11", nullptr));
    EXPECT_FALSE(player::driverShowsWindows("offscreen", nullptr));
    EXPECT_FALSE(player::driverShowsWindows("dummy", ""));
    EXPECT_TRUE(player::driverShowsWindows("offscreen", "offscreen"));
    EXPECT_FALSE(player::driverShowsWindows(nullptr, nullptr));
}

}  // namespace
