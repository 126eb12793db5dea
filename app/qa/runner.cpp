/*
 * Plays one run of the game without a window and turns its outcome into an exit code. runQa
 * settles the options and checks the folders and files first, then builds the trace, platform,
 * engine and players in an order that keeps what the event callback refers to alive longer than
 * the engine. Its loop feeds input, steps the engine by one fixed frame and tests the reasons to
 * stop. Afterwards it emits the end event, dumps the scene if asked and picks the code.
 */
#include "app/qa/runner.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/autoplay/autoplay.h"
#include "app/qa/mix_recording.h"
#include "app/qa/script.h"
#include "app/qa/trace_writer.h"
#include "backends/headless/harness.h"
#include "backends/headless/platform.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/platform/stand_ins.h"
#include "game/register.h"
#include "game/shell/game_manager.h"
#include "game/shell/parents_corner.h"
#include "game/settings.h"

namespace app {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

constexpr double kDefaultSeconds = 10;
// Without --seconds: for --until-scene, and for each pass of --autoplay.
constexpr double kUntilSceneLimit = 3600;
// Used twice: frameLimit adds it to the time of the last input, and the run loop adds it once the
// inputs have really ended.
constexpr double kAfterScript = 1;
// As --seconds allows at most.
constexpr double kLongestRun = 86400;

// Rounding to four decimals hides float noise: 0.1f widens to about 0.10000000149 and is written
// as 0.1.
double tidy(float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; }
ordered_json vec(engine::Vec3 v) { return {tidy(v.x), tidy(v.y), tidy(v.z)}; }

// --seconds wins, then --until-scene or --autoplay, then the script. Three autoplay passes allow 3
// * 3600 = 10800 s, thirty are cut from 108000 to 86400, and --passes 0 still counts as one. A
// script whose last input is at 12 s gets 13 s, or 780 frames; one whose last is at 4 s keeps the
// default 10 s, or 600 frames.
long frameLimit(const Options& o, const std::vector<ScriptStep>& script) {
    double seconds = kDefaultSeconds;
    if (o.seconds)
        seconds = *o.seconds;
    else if (o.untilScene || o.autoplay)
        seconds = std::min(kLongestRun, kUntilSceneLimit * std::max(1, o.autoplay ? o.passes.value_or(1) : 1));
    else if (!script.empty())
        seconds = std::max(seconds, script.back().at + kAfterScript);
    return std::lround(seconds * 60);
}

}  // namespace

void dumpScene(engine::Scene& scene, std::ostream& out) {
    for (engine::Object* o : scene.objects()) {
        ordered_json j;
        j["object"] = o->name();
        j["tag"] = o->tag();
        j["parent"] = o->parent() ? ordered_json(o->parent()->name()) : ordered_json(nullptr);
        j["active"] = o->activeSelf();
        j["activeInHierarchy"] = o->activeInHierarchy();
        j["position"] = vec(o->position());
        j["localPosition"] = vec(o->localPosition());
        j["rotation"] = vec(o->euler());
        j["localRotation"] = vec(o->localEuler());
        j["scale"] = vec(o->worldScale());
        j["localScale"] = vec(o->localScale());
        // The sprite, collider and button keys appear only for objects that have one, so a reader
        // of the dump must expect them to be absent.
        if (const engine::Sprite* s = o->sprite()) {
            engine::Colour c = s->colour();
            j["sprite"] = {{"image", s->image().name},
                           {"colour", {tidy(c.r), tidy(c.g), tidy(c.b), tidy(c.a)}},
                           {"order", s->order()}};
        }
        if (engine::BoxCollider* c = o->collider())
            j["collider"] = {{"enabled", c->enabled()}, {"size", {tidy(c->size().x), tidy(c->size().y)}}};
        if (engine::Button* b = o->button()) j["button"] = {{"onTap", b->def().onTap}, {"enabled", b->enabled()}};
        ordered_json components = ordered_json::array();
        for (engine::Component* c : o->components()) components.push_back(std::string(c->typeName()));
        j["components"] = components;
        // The indent of -1 keeps each object on one line. With replace, invalid UTF-8 in a name
        // comes out as U+FFFD, where the default handler would throw.
        out << j.dump(-1, ' ', false, ordered_json::error_handler_t::replace) << '\n';
    }
}

int runQa(const Options& given) {
    Options o = given;
    Script script;
    if (o.script) {
        try {
            script = loadScript(*o.script);
            // Works on the copy o and comes before the adverts, paths and engine are set up from
            // it, so that the script's settings reach them all.
            script.applyTo(o);
        } catch (const ScriptError& e) {
            std::cerr << "jamfactory: " << e.what() << '\n';
            return kExitUsage;
        }
    }
    game::platform::StandInConfig ads;
    try {
        ads = game::platform::standInConfig(o.adsReady);
    } catch (const std::invalid_argument& e) {
        std::cerr << "jamfactory: " << e.what() << '\n';
        return kExitUsage;
    }
    // Nobody is at the screen: a full-screen advert closes by itself (docs/qa-runner.md).
    ads.cardsCloseThemselves = true;
    // With an error code passed in, the file checks answer false for a path that cannot be
    // examined instead of throwing.
    std::error_code ec;
    if (!fs::is_directory(o.assetsDir, ec)) {
        std::cerr << "jamfactory: no assets folder at \"" << o.assetsDir << "\" (--assets DIR)\n";
        return kExitCannotRun;
    }
    // A folder without the scene list (an empty one, the wrong one) has no game in it.
    if (!fs::exists(fs::path(o.assetsDir) / "scenes" / "list.json", ec)) {
        std::cerr << "jamfactory: \"" << o.assetsDir << "\" is not an assets folder: it has no scenes/list.json (--assets DIR)\n";
        return kExitCannotRun;
    }
    // The trace outlives the engine: events of its shutdown are traced too.
    std::unique_ptr<TraceWriter> trace;
    if (o.trace) {
        std::string why;
        trace = TraceWriter::open(*o.trace, why);
        if (!trace) {
            std::cerr << "jamfactory: cannot write the trace file \"" << *o.trace << "\": " << why << '\n';
            return kExitCannotRun;
        }
    }

    fs::path store = o.store ? fs::path(*o.store) : fs::path();
    // Made absolute first, because the parent of a bare file name such as game.json is empty.
    headless::HeadlessPlatform platform({}, store.empty() ? fs::path() : fs::absolute(store, ec).parent_path());
    // Declared before the engine, because record holds it by reference and can be called until the
    // engine is gone.
    int errors = 0;
    // Each event is counted and written as it comes; none is kept.
    auto record = [&](const engine::Event& e) {
        if (e.type == "error") ++errors;
        if (trace) trace->write(e.toJsonLine());
    };
    // A run starts where a fresh process starts, however many runs came before it in this one.
    game::resetProcessState();
    engine::EngineConfig config{o.assetsDir, store, o.seed, game::settingKeys()};
    config.settingOverrides = settingOverrides(o);
    config.onEvent = record;
    engine::Engine engine(std::move(config), platform);
    // The id comes from the engine's settings, so the platform can be told only once the engine
    // exists.
    platform.setApplicationId(engine.settings().applicationId());
    // A recorded game starts from the store it had; a --store file is read as it is.
    if (store.empty())
        for (auto& [key, value] : script.store) engine.store().assume(key, value);

    game::registerGameComponents(engine.components());
    // The parents' sound switches, as the store keeps them from earlier runs.
    game::applySoundSwitches(engine);
    game::platform::StandIns standIns(engine, ads);
    ScriptPlayer player(engine, script.steps);
    std::unique_ptr<MixRecording> mix;
    if (o.mix || o.stems) {
        std::string why;
        mix = MixRecording::open(engine, o, why);
        if (!mix) {
            std::cerr << "jamfactory: " << why << '\n';
            return kExitCannotRun;
        }
    }
    std::unique_ptr<Autoplay> autoplay;
    if (o.autoplay) autoplay = makeAutoplay(engine, o, o.passes.value_or(1));

    engine.requestLoad(o.scene);
    // Limits count frames of the game's clock; frames under an advert come on top.
    long limit = frameLimit(o, script.steps);
    // Inputs queue behind each other, so without --seconds the run lasts until the last has ended.
    bool untilInputsEnd = !script.steps.empty() && !o.seconds && !o.untilScene && !o.autoplay;
    const long hardLimit = std::lround(kLongestRun * 60);
    ordered_json end{{"reason", "seconds"}};
    // True from the start unless a scene is awaited; being stuck or running out of time can still
    // clear it below.
    bool reached = !o.untilScene;
    auto played = [&] { return static_cast<long>(engine.gameFrames()); };
    // The second test ends a run whose game clock stands still, as frames under an advert do not
    // raise played(). It allows 2 * 86400 * 60 = 10368000 engine frames.
    while (played() < limit && engine.frame() < std::uint64_t(2 * hardLimit)) {
        // Inputs go in before the step so that this frame acts on them; the mix follows the step
        // to take up the sound it caused.
        if (autoplay) autoplay->beforeStep();
        player.beforeFrame();
        engine.step(headless::kFrame);
        if (mix) mix->afterStep();
        // While inputs remain, the limit stays at least one frame ahead, up to hardLimit. With a
        // limit of 600 and inputs that end at game frame 700, it creeps up to 700 and is then set
        // once to 700 + 60 = 760. Inputs that end at frame 300 leave it at 600.
        if (untilInputsEnd) {
            if (player.done()) {
                limit = std::max(limit, played() + std::lround(kAfterScript * 60));
                untilInputsEnd = false;
            } else {
                limit = std::min(std::max(limit, played() + 1), hardLimit);
            }
        }
        // Comes before the autoplay tests, so reaching the scene wins over getting stuck or
        // finishing in the same frame.
        if (o.untilScene && engine.hasScene() && engine.scene().index() == *o.untilScene) {
            end["reason"] = "until-scene";
            reached = true;
            break;
        }
        if (autoplay && autoplay->stuck()) {
            end = {{"reason", "stuck"}, {"where", *autoplay->stuck()}};
            reached = false;
            break;
        }
        // reached is left alone: a player that finishes without meeting the --until-scene scene
        // still ends in kExitNotReached.
        if (autoplay && autoplay->finished()) {
            end["reason"] = "finished";
            break;
        }
    }
    const int passes = o.passes.value_or(1);
    // The reason is still "seconds" only when no break changed it, so time ran out before the
    // player finished. With --passes 0 there is no number to fall short of.
    if (autoplay && end["reason"] == "seconds" && passes > 0) {
        std::cerr << "jamfactory: --passes " << passes << ": the autoplay player reached the closing scene "
                  << autoplay->closingsReached() << " times of the " << passes << " asked for, in "
                  << static_cast<double>(played()) / 60.0 << " s of play\n";
        reached = false;
    }
    // Only a run that used up its time is reported here; the other endings may rightly cut a
    // script short. nextStep is read only while left() is above zero, since otherwise the last
    // input is already under way.
    if (end["reason"] == "seconds" && !player.done()) {
        std::string what = player.left() > 0 ? std::to_string(player.left()) + " inputs from line " +
                                                   std::to_string(player.nextStep()->line) + " did not run"
                                             : "its last input did not finish";
        engine.reportError("script: the run ended before its inputs did: " + what);
    }
    if (autoplay) autoplay->reportChildStats();
    end["frames"] = engine.frame();
    end["pausedFrames"] = engine.pausedFrames();
    engine.events().emit("end", end);
    if (o.dump && engine.hasScene()) dumpScene(engine.scene(), std::cout);
    std::optional<std::string> mixFailure;
    if (mix) {
        // Closed before failure() is asked, so that an error in finishing the files is seen too.
        mix->close();
        mixFailure = mix->failure();
        if (mixFailure) std::cerr << "jamfactory: " << *mixFailure << '\n';
    }
    // The order sets which code wins: an incomplete output file, then a goal not reached, then
    // error events. The mix failure is printed before this test, so both messages appear if both
    // files fail. The code is fixed before the engine shuts down, so error events of the shutdown
    // do not change it.
    if (trace && trace->failure()) {
        std::cerr << "jamfactory: " << traceFailureMessage(*trace) << '\n';
        return kExitCannotRun;
    }
    if (mixFailure) return kExitCannotRun;
    if (!reached) return kExitNotReached;
    return errors > 0 ? kExitErrors : kExitDone;
}

}  // namespace app
