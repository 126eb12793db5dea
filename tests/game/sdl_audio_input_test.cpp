// Sound, pointer input, the fixed-step clock and the pause while the window
// is away, on a headless engine with a recording mixer (no sound device).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "engine/core/engine.h"
#include "engine/data/catalogue.h"

namespace {

// Drives the sound, pointer, keyboard, frame timing and window-event code with made-up input and
// checks what comes out. The sound tests step an engine, let the audio object pass the sound
// requests on to a mixer, and compare the text log which that mixer kept. The input tests send
// hand-built SDL events through the bridge, usually with one engine step after each. The clock and
// pacer tests pass time in as plain numbers, so nothing waits. Two tests use the real SDL mixer
// and choose its driver through SDL_AUDIODRIVER, which the whole process shares, so they unset it
// afterwards.
class RecordingMixer : public player::Mixer {
public:
    // Handles start at 1 and are not reused, so a restarted clip gets a new one and an old handle
    // cannot match it. The volume is left out of the log.
    int play(const std::string& clip, bool loop, float) override {
        int h = next_++;
        active_[h] = clip;
        log.push_back("play " + clip + (loop ? " loop" : ""));
        return h;
    }
    void stop(int handle) override {
        // An unknown or finished handle logs nothing, so a "stop" line proves that the clip was
        // still active.
        if (auto it = active_.find(handle); it != active_.end()) {
            log.push_back("stop " + it->second);
            active_.erase(it);
        }
    }
    bool playing(int handle) const override { return active_.contains(handle); }
    void pause(bool on) override { log.push_back(on ? "pause" : "resume"); }
    // The clip reached its end.
    void runOut(const std::string& clip) {
        // Forgets every handle of the clip without logging a stop. The end of a clip shows only in
        // playing() turning false.
        std::erase_if(active_, [&](const auto& a) { return a.second == clip; });
    }
    // Hands over the log and leaves it empty, so each expectation covers just the calls since the
    // last take().
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;

private:
    int next_ = 1;
    std::map<int, std::string> active_;
};

using Log = std::vector<std::string>;

class Sound : public ::testing::Test {
protected:
    Sound() : engine_({}, platform_), audio_(engine_, mixer_) { engine_.startEmptyScene(1, "Test"); }

    engine::Object& source(const std::string& name, engine::SoundDef def) {
        engine::Object& o = engine_.scene().create(name);
        o.setSound(std::move(def));
        return o;
    }
    // The step comes first and the audio update second, so requests made before frame() are in the
    // mixer's log when it returns.
    void frame() {
        engine_.step();
        audio_.update();
    }

    // The order of these members matters: the engine is built from the platform, and the audio
    // object from the engine and the mixer, so they are created in this order and destroyed in
    // reverse.
    headless::HeadlessPlatform platform_;
    engine::Engine engine_;
    RecordingMixer mixer_;
    player::Audio audio_;
};

TEST_F(Sound, PlayRestartsFromTheStartStopHaltsLoopLoops) {
    engine::SoundSource& pick = *source("pick", {.clip = "pick"}).sound();
    engine::SoundSource& hum = *source("blender", {.clip = "blender_hum", .loop = true}).sound();
    // Neither source has playOnCreate set, so a frame without a play() must stay silent.
    frame();
    EXPECT_EQ(mixer_.take(), Log{});

    pick.play();
    hum.play();
    frame();
    EXPECT_EQ(mixer_.take(), (Log{"play pick", "play blender_hum loop"}));
    // The clip is still active in the mixer, so its old handle has to be stopped first, or two
    // copies would sound together.
    pick.play();
    frame();
    EXPECT_EQ(mixer_.take(), (Log{"stop pick", "play pick"}));
    hum.stop();
    frame();
    EXPECT_EQ(mixer_.take(), (Log{"stop blender_hum"}));
    // Stopped and played again within one frame: it sounds, from the start.
    pick.stop();
    pick.play();
    frame();
    EXPECT_EQ(mixer_.take(), (Log{"stop pick", "play pick"}));
}

// The window keeps no trace: the sound comes from the engine's sound
// commands, not from events, so none is built and every clip still sounds.
TEST_F(Sound, SoundsWithoutATrace) {
    engine_.events().setRecording(false);
    engine_.events().clear();
    engine::SoundSource& pick = *source("pick", {.clip = "pick"}).sound();
    engine::SoundSource& hum = *source("blender", {.clip = "blender_hum", .loop = true, .volume = 0.5f}).sound();
    pick.play();
    hum.play();
    frame();
    EXPECT_EQ(mixer_.take(), (Log{"play pick", "play blender_hum loop"}));
    hum.stop();
    frame();
    EXPECT_EQ(mixer_.take(), (Log{"stop blender_hum"}));
    EXPECT_FALSE(engine_.events().traced());
    EXPECT_TRUE(engine_.events().recorded().empty());
}

TEST_F(Sound, PlayOnCreationStartsAndAnEndedClipFinishesItsSource) {
    engine::SoundSource& chime = *source("chime", {.clip = "chime", .playOnCreate = true}).sound();
    frame();
    EXPECT_EQ(mixer_.take(), (Log{"play chime"}));
    EXPECT_TRUE(chime.playing());
    // The mixer still reports the clip as active, so another frame must not end the source.
    frame();
    EXPECT_TRUE(chime.playing());
    mixer_.runOut("chime");
    // The source finds out about the end during a frame, not at the moment the clip runs out. No
    // stop is logged, as nothing is left to stop.
    frame();
    EXPECT_FALSE(chime.playing());
    EXPECT_EQ(mixer_.take(), Log{});
}

TEST_F(Sound, MusicKeptAcrossLoadsNeverRestartsOrDoubles) {
    engine::Object& music = source("music", {.clip = "music_loop", .loop = true, .playOnCreate = true});
    music.keepAcrossLoads();
    source("water", {.clip = "water_pour", .loop = true, .playOnCreate = true});
    frame();
    EXPECT_EQ(mixer_.take(), (Log{"play music_loop loop", "play water_pour loop"}));

    // The next scene brings its own copy of the music object, which removes itself at once.
    engine_.startEmptyScene(2, "Next");
    engine::Object& copy = source("music", {.clip = "music_loop", .loop = true, .playOnCreate = true});
    engine_.scene().destroy(copy);
    frame();
    // The load ends the water, which was not kept. The music logs neither a stop nor a second
    // play, although the copy had playOnCreate set.
    EXPECT_EQ(mixer_.take(), (Log{"stop water_pour"}));
    // More frames give a late restart or a doubled sound time to show up in the log.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(mixer_.take(), Log{});
    // The one channel left is the kept music; 2 would mean that the copy or the water still held
    // one.
    EXPECT_EQ(audio_.channels(), 1u);
}

TEST_F(Sound, AwayPausesTheSoundAndStopsTheClock) {
    player::FrameClock clock;
    player::Lifecycle life(engine_, audio_, clock);
    frame();
    double before = engine_.time();
    // 0.01 s is less than a step of 1/60 s, so it waits in the clock as pending time. Going away
    // has to drop it.
    clock.advance(0.01);
    life.setAway(true);
    EXPECT_EQ(clock.pending(), 0);
    // Frames keep coming while the window is away, but engine time must stand still.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(engine_.time(), before);
    // A repeated away must neither log a second pause nor need a second return to undo it.
    life.setAway(true);
    life.setAway(false);
    frame();
    EXPECT_GT(engine_.time(), before);
    EXPECT_EQ(mixer_.take(), (Log{"pause", "resume"}));
}

// A full-screen advert pauses every sound, the music too, until it closes;
// the window going away meanwhile keeps it paused until both are over.
TEST_F(Sound, AFullScreenAdvertPausesTheSoundUntilItCloses) {
    player::FrameClock clock;
    player::Lifecycle life(engine_, audio_, clock);
    source("music", {.clip = "music_loop", .loop = true, .playOnCreate = true}).keepAcrossLoads();
    frame();
    EXPECT_EQ(mixer_.take(), (Log{"play music_loop loop"}));
    // The lifecycle learns of the advert only through setCovered(), so the overlay state is passed
    // on after every frame, both when it opens and when it closes.
    auto frameAsTheWindowDoes = [&] {
        frame();
        life.setCovered(engine_.overlays().blocking());
    };
    engine_.overlays().show({.id = "card", .closesAt = engine_.runTime() + 0.5});
    frameAsTheWindowDoes();
    EXPECT_TRUE(audio_.paused());
    life.setAway(true);
    // Coming back ends only one of the two reasons for the pause. The advert still covers the
    // window, so no resume may reach the mixer yet.
    life.setAway(false);
    EXPECT_TRUE(audio_.paused()) << "back from away, still under the advert";
    // At 60 steps a second, 40 frames are about 0.67 s, enough to get past the advert's 0.5 s.
    for (int i = 0; i < 40; ++i) frameAsTheWindowDoes();
    EXPECT_FALSE(audio_.paused());
    EXPECT_EQ(mixer_.take(), (Log{"pause", "resume"})) << "the music goes on where it was, not from the start";
}

TEST(SdlMixer, NoAudioDeviceIsOneLineAndSilence) {
    // SDL knows no driver of this name, so opening the device fails even on a machine that has
    // sound.
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::Catalogue catalogue;
    std::vector<std::string> lines;
    {
        // The inner scope destroys the mixer before the lines are counted, so a line logged on
        // destruction would count too.
        player::SdlMixer mixer("/nowhere", catalogue, [&](const std::string& m) { lines.push_back(m); });
        EXPECT_EQ(mixer.play("pick", false, 1), -1);  // not opened yet: silent too
        mixer.openDevice();
        // The second attempt must not report the failure again; the single line checked below
        // covers both.
        mixer.openDevice();
        EXPECT_FALSE(mixer.open());
        EXPECT_EQ(mixer.play("pick", false, 1), -1);
        EXPECT_EQ(mixer.play("pick", true, 1), -1);
        // A caller may pass on the -1 it got from a failed play, so playing() has to take it and
        // answer false.
        EXPECT_FALSE(mixer.playing(-1));
        mixer.pause(true);
    }
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no audio device"), std::string::npos) << lines[0];
}

// The mixer library is loaded when the device opens (on SDL's silent driver
// here): every function it is reached through resolves, and a clip plays.
TEST(SdlMixer, OpensTheMixerLibraryWithTheDeviceAndPlays) {
    auto dir = std::filesystem::temp_directory_path() / ("jf_mixer_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // Half a second of a quiet 440 Hz tone, 16-bit mono WAV.
        constexpr int kRate = 22050, kSamples = kRate / 2;
        std::vector<std::int16_t> samples(kSamples);
        for (int i = 0; i < kSamples; ++i) samples[std::size_t(i)] = std::int16_t(800 * std::sin(i * 2 * 3.14159265 * 440 / kRate));
        // Copies the bytes in memory order. WAV fields are little-endian, so these helpers rely on
        // a little-endian host.
        auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
        // The stream closes at the end of this block, so the whole file is on disk before the
        // mixer reads it.
        std::ofstream wav(dir / "tone.wav", std::ios::binary);
        wav << "RIFF";
        // The RIFF size leaves out its own first 8 bytes: 36 bytes of headers plus 11025 samples
        // of 2 bytes make 22086.
        u32(wav, 36 + kSamples * 2);
        wav << "WAVEfmt ";
        // The format chunk holds 16 bytes: PCM, one channel, 22050 samples a second, 44100 bytes a
        // second, 2 bytes per sample frame, 16 bits per sample.
        u32(wav, 16), u16(wav, 1), u16(wav, 1), u32(wav, kRate), u32(wav, kRate * 2), u16(wav, 2), u16(wav, 16);
        wav << "data";
        u32(wav, kSamples * 2);
        wav.write(reinterpret_cast<const char*>(samples.data()), kSamples * 2);
    }
    engine::Catalogue catalogue;
    // The file name is relative to the directory that the mixer is given below.
    catalogue.addSound("tone", "tone.wav");
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> lines;
    {
        player::SdlMixer mixer(dir, catalogue, [&](const std::string& m) { lines.push_back(m); });
        mixer.openDevice();
        ASSERT_TRUE(mixer.open()) << (lines.empty() ? "" : lines[0]);
        // Looping keeps the half-second clip from ending by itself, so only stop() can account for
        // playing() turning false.
        int handle = mixer.play("tone", true, 0.5f);
        ASSERT_GE(handle, 0);
        EXPECT_TRUE(mixer.playing(handle));
        mixer.pause(true);
        mixer.pause(false);
        mixer.stop(handle);
        EXPECT_FALSE(mixer.playing(handle));
        // A clip that the catalogue does not hold gives -1 and one logged line, the only line this
        // test expects.
        EXPECT_EQ(mixer.play("missing", false, 1), -1);
    }
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("missing"), std::string::npos) << lines[0];
    std::filesystem::remove_all(dir);
}

// --- pointer input ---

SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the position and device must be written to the member that the type
    // selects.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

// SDL reports touches as fractions of the window: in the 800 by 400 window of these tests, (0.25,
// 0.5) is pixel (200, 200).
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
    // Runs one step per event, so the position returned is the one the engine holds after that
    // event and before the next.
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
    // The second finger lies at pixel (600, 200). The pointer staying at (200, 200) shows that it
    // is ignored.
    EXPECT_EQ(after(finger(SDL_FINGERDOWN, 72, 0.75f, 0.5f)), (engine::Vec2{200, 200}));
    EXPECT_EQ(after(finger(SDL_FINGERMOTION, 72, 0.8f, 0.1f)), (engine::Vec2{200, 200}));
    EXPECT_EQ(after(finger(SDL_FINGERMOTION, 71, 0.5f, 0.25f)), (engine::Vec2{400, 100}));
    // Lifting the ignored finger must not release the pointer, which the first finger still holds.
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
        // The test counts taps and does not look at what a tap leads to.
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
    // Gives an empty name when nothing has the focus, so a comparison fails cleanly instead of
    // following a null pointer.
    auto focused = [&] {
        engine::Object* f = engine_.input().focus().focused(s);
        return f ? f->name() : std::string();
    };
    // handle() returns false for a key it has no use for.
    EXPECT_FALSE(bridge_.handle(key(SDLK_F1)));
    after(key(SDLK_TAB));
    EXPECT_EQ(focused(), "left");
    after(key(SDLK_RIGHT, 0, 1));  // a held arrow repeats
    EXPECT_EQ(focused(), "right");
    after(key(SDLK_TAB, KMOD_LSHIFT));
    EXPECT_EQ(focused(), "left");
    // The taps are counted from recorded events, so recording must be on before the first Enter.
    engine_.events().setRecording(true);
    after(key(SDLK_RETURN));
    after(key(SDLK_RETURN, 0, 1));
    after(key(SDLK_KP_ENTER));
    // Three key events give two taps: the repeated Return is dropped, and the keypad's Enter
    // counts like Return.
    EXPECT_EQ(engine_.events().ofType("tap").size(), 2u);
}

TEST(FrameClock, FixedStepsFromAnyFrameRate) {
    struct Case {
        const char* what;
        double frameSeconds;
        int frames, steps;
    };
    // The first three rows each cover 10 s, so all come to 600 steps of 1/60 s. At 144 Hz many
    // frames run no step; at 30 Hz a frame runs about two.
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
        // Summed fractions of a second are not exact, so the last step may fall just inside or
        // outside the run.
        EXPECT_NEAR(steps, c.steps, 1);
    }
    player::FrameClock clock;
    clock.advance(1.0);
    EXPECT_EQ(clock.pending(), 0) << "the rest of a stall is dropped, not run later";
    // Time that runs backwards gives no steps.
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
        // The 4 ms of work must come out of the sleep. Sleeping a full period after the work would
        // end 120 * 0.004 = 0.48 s late.
        EXPECT_NEAR(now, 100 + 120 * c.period, 1e-9);
    }
    player::FramePacer pacer(60);
    pacer.start(0);
    // While away, a frame lasts kAwayPeriod, and the 2 ms already spent are taken off the sleep.
    EXPECT_NEAR(pacer.sleepAfterFrame(0.002, true), player::FramePacer::kAwayPeriod - 0.002, 1e-9);
    // A frame far behind its time does not make the next ones rush.
    EXPECT_EQ(pacer.sleepAfterFrame(1.0, false), 0);
    // The late frame starts the schedule afresh at 1.0, so work until 1.004 leaves 1/60 - 0.004,
    // about 12.7 ms.
    EXPECT_NEAR(pacer.sleepAfterFrame(1.004, false), 1.0 / 60 - 0.004, 1e-9);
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
    // The rows have no names, so a failure prints the SDL event type to tell them apart.
    for (const auto& [event, action] : cases) EXPECT_EQ(player::classify(event), action) << event.type;
    EXPECT_TRUE(player::backKey(key(SDLK_ESCAPE)) && player::backKey(key(SDLK_AC_BACK)));
    EXPECT_FALSE(player::backKey(key(SDLK_SPACE)));

    // x11 passes by itself, while offscreen passes only when the second argument names it too. A
    // null driver does not pass.
    EXPECT_TRUE(player::driverShowsWindows("x11", nullptr));
    EXPECT_FALSE(player::driverShowsWindows("offscreen", nullptr));
    EXPECT_FALSE(player::driverShowsWindows("dummy", ""));
    EXPECT_TRUE(player::driverShowsWindows("offscreen", "offscreen"));
    EXPECT_FALSE(player::driverShowsWindows(nullptr, nullptr));
}

}  // namespace
