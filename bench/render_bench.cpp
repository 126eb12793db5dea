// Player benchmarks (docs/benchmarks.md), each against a fair floor: the bare
// SDL2 program bare_floor, with no engine and no game code, drawing what is
// on screen with the game's own rasteriser (pixman) into the same target.
//   - real play: the autoplay player plays the whole game; every frame's update
//     and render (into a 1280x720 surface of the window's format) is timed, and
//     what every frame shows is described, from the scene itself, in a sprite
//     list that the floor draws and times; per scene, scene changes included;
//   - the same pictures: a frame of each scene drawn by both, compared;
//   - a whole game in the window, one fixed step a frame: every frame's time;
//     peak resident memory, pass by pass, against the floor holding the
//     images of the scene shown and of the next;
//   - exec to the first presented frame, against the floor opening the same window;
//   - CPU of a window playing, the game's and the floor's;
//   - the size of the built assets.
//
//   render_bench [--assets DIR] [--frames N] [--rounds R] [--list FILE] [--seconds T] [--passes P]
//                [--starts S] [--start-up]   (S start-ups of each, 11 by default; --start-up: those alone)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/autoplay/autoplay.h"
#include "app/session.h"
#include "app/window.h"
#include "backends/headless/platform.h"
#include "backends/sdl/cards.h"
#include "backends/sdl/draw_list.h"
#include "backends/sdl/player.h"
#include "backends/sdl/renderer.h"
#include "backends/sdl/screenshot.h"
#include "engine/core/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The window's format on a 24-bit X11 display, where the desktop game runs.
constexpr Uint32 kWindowFormat = SDL_PIXELFORMAT_RGB888;

struct FrameTimes {
    int scene = -1;
    bool card = false;    // an advert's full-screen card is up
    bool change = false;  // the frame that first shows a scene, or the one after
    double update = 0, render = 0, floor = 0;
};

int channel(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// What a frame shows, described from the scene itself, not by the player's
// draw list: every visible sprite, particle and UI image, back to front
// (sprites by draw order, then creation; an emitter's particles just above
// its sprite; UI images on top), where it lands on screen, turned, tinted and
// faded as it is; the idle hint's hand; then the old scene's last frame
// fading out over a new scene's first frames, and the platform cards.
class FrameWriter {
public:
    explicit FrameWriter(std::ostream& out) : out_(out) {}

    void write(engine::Engine& engine) {
        engine::Scene& scene = engine.scene();
        if (scene.index() != scene_) {
            out_ << "scene " << scene.index() << '\n';
            if (scene_ >= 0) shownAt_ = engine.runTime();
            scene_ = scene.index();
        }
        out_ << "frame\n";
        view_ = engine.camera().view();
        struct Shown {
            double order;
            std::uint64_t serial;
            int sub;
            std::string line;
        };
        std::vector<Shown> sprites, ui;
        double top = 0;
        for (engine::Object* o : scene.objects())
            if (o->sprite()) top = std::max(top, double(o->sprite()->order()) + 1);
        for (engine::Object* o : scene.objects()) {
            if (!o->activeInHierarchy()) continue;
            const engine::Sprite* sprite = o->sprite();
            if (sprite && sprite->drawnAlpha() > 0) {
                engine::Colour colour = sprite->colour();
                colour.a = sprite->drawnAlpha();
                sprites.push_back({double(sprite->order()), o->serial(), 0,
                                   quad(*o, sprite->image().name, sprite->size(), sprite->image().pivot, sprite->flipX(),
                                        colour)});
            }
            if (const engine::Particles* p = o->particles()) {
                const engine::ImageInfo* img = engine.catalogue().image(p->def().image);
                float aspect = img && img->size.x > 0 ? img->size.y / img->size.x : 1;
                int sub = 0;
                for (const engine::Particle& particle : p->live()) {
                    float side = p->sizeAt(particle);
                    sprites.push_back({sprite ? sprite->order() + 0.5 : top, o->serial(), ++sub,
                                       box(p->def().image, particle.position, {side, side * aspect}, 0, false, false,
                                           p->colourAt(particle))});
                }
            }
            if (const engine::UiImage* image = o->image(); image && image->enabled()) {
                const engine::ImageInfo* img = engine.catalogue().image(image->image());
                const engine::ImageInfo info = img ? *img : engine::ImageInfo{image->image()};
                ui.push_back({0, o->serial(), 0, quad(*o, info.name, info.size, info.pivot, false, engine::kShown)});
            }
        }
        auto byOrder = [](const Shown& a, const Shown& b) {
            return std::tie(a.order, a.serial, a.sub) < std::tie(b.order, b.serial, b.sub);
        };
        std::stable_sort(sprites.begin(), sprites.end(), byOrder);
        std::stable_sort(ui.begin(), ui.end(), byOrder);
        for (const auto* list : {&sprites, &ui})
            for (const Shown& shown : *list) out_ << shown.line;
        if (const auto& hand = engine.guide().hand()) {
            const engine::ImageInfo* img = engine.catalogue().image(engine::Guide::kImage);
            engine::Vec2 size = img ? img->size * (1 - 0.12f * std::clamp(hand->pressed, 0.0f, 1.0f)) : engine::Vec2{};
            engine::Vec2 tip{engine::Guide::kTip.x * size.x, engine::Guide::kTip.y * size.y};
            if (img)
                out_ << box(engine::Guide::kImage, hand->at - tip + size * 0.5f, size, 0, false, false,
                            {1, 1, 1, std::clamp(hand->alpha, 0.0f, 1.0f)});
        }
        double since = engine.runTime() - shownAt_;
        if (shownAt_ >= 0 && since < player::Renderer::kSceneFade)
            out_ << "lastframe " << std::lround(255 * (1 - since / player::Renderer::kSceneFade)) << '\n';
        for (const player::Fill& f :
             player::cardFills(engine.overlays(), engine.runTime(), engine::kNativeWidth, engine::kNativeHeight)) {
            if (!f.image.empty()) {
                long x = std::lround(f.x), y = std::lround(f.y);
                out_ << "sprite " << f.image << ".png " << x << ' ' << y << ' ' << std::lround(f.x + f.w) - x << ' '
                     << std::lround(f.y + f.h) - y << " 0 255 255 255 255 0 0\n";
                continue;
            }
            out_ << "fill " << f.x << ' ' << f.y << ' ' << f.w << ' ' << f.h << ' ' << int(f.rgba[0]) << ' '
                 << int(f.rgba[1]) << ' ' << int(f.rgba[2]) << ' ' << int(f.rgba[3]) << '\n';
        }
    }

private:
    engine::Vec2 toScreen(engine::Vec2 w) const {
        engine::Vec2 size = view_.size();
        return {(w.x - view_.min.x) * engine::kNativeWidth / size.x, (view_.max.y - w.y) * engine::kNativeHeight / size.y};
    }

    // An image `size` local units large at an object's transform: its box about the pivot (mirrored about it by flipX).
    std::string quad(const engine::Object& o, const std::string& image, engine::Vec2 size, engine::Vec2 pivot, bool flipX,
                     engine::Colour colour) const {
        float px = flipX ? 1 - pivot.x : pivot.x;
        engine::Vec2 centre = o.localToWorld({(0.5f - px) * size.x, (0.5f - pivot.y) * size.y});
        engine::Vec3 scale = o.worldScale();
        return box(image, centre, {size.x * std::abs(scale.x), size.y * std::abs(scale.y)}, -o.euler().z,
                   (scale.x < 0) != flipX, scale.y < 0, colour);
    }

    // A box of `size` world units about `centre`, turned `angle` degrees clockwise on screen.
    std::string box(const std::string& image, engine::Vec2 centre, engine::Vec2 size, double angle, bool flipH,
                    bool flipV, engine::Colour c) const {
        engine::Vec2 at = toScreen(centre);
        double w = size.x * engine::kNativeWidth / view_.size().x, h = size.y * engine::kNativeHeight / view_.size().y;
        angle = std::remainder(angle, 360.0);
        // Half a turn of an upright box is a mirror both ways; a turned one mirrors left-right only.
        if (std::abs(std::abs(angle) - 180) < 0.01) angle = 0, flipH = !flipH, flipV = !flipV;
        if (std::abs(angle) < 0.01) angle = 0;
        if (angle != 0 && flipV) flipH = !flipH, flipV = false, angle = std::remainder(angle + 180, 360.0);
        std::ostringstream line;
        line << "sprite " << image << ".png ";
        if (angle == 0) {
            long iw = std::lround(w), ih = std::lround(h);
            line << std::lround(at.x - double(iw) / 2) << ' ' << std::lround(at.y - double(ih) / 2) << ' ' << iw << ' ' << ih;
        } else {
            line << at.x - w / 2 << ' ' << at.y - h / 2 << ' ' << w << ' ' << h;
        }
        line << ' ' << angle << ' ' << channel(c.r) << ' ' << channel(c.g) << ' ' << channel(c.b) << ' '
             << channel(c.a) << ' ' << flipH << ' ' << flipV << '\n';
        return line.str();
    }

    std::ostream& out_;
    engine::Rect view_;
    int scene_ = -1;
    double shownAt_ = -1;
};

// The autoplay player plays from scene 0 through the closing scene until it
// leaves for the menu (or `maxFrames`), one fixed step and one drawn frame at
// a time, as in the window.
// With a list, also writes the game's own picture of each scene's frame
// kPictureFrame as `pictures` + index + ".png", and notes the indices.
constexpr int kPictureFrame = 90;  // the scene's fade long over

std::vector<FrameTimes> realPlay(const app::Options& base, long maxFrames, std::ostream* list,
                                 std::map<int, std::string>& scripts, const std::string& pictures,
                                 std::vector<long>& pictured) {
    app::Options options = base;
    options.scene = 0;
    headless::HeadlessPlatform platform;
    app::Session session(options, platform, {});
    engine::Engine& engine = session.engine();
    app::Autoplay autoplay(engine, 2);
    player::Offscreen target(engine::kNativeWidth, engine::kNativeHeight, kWindowFormat);
    player::Renderer renderer(target.surface(), engine.config().assetsDir / "art", nullptr);
    app::keepWhatComesOver(renderer);
    // As the window does: a scene comes once its art is read.
    engine.setLoadGate([&](int index) { return !engine.hasScene() || renderer.ready(engine, index); });
    if (list) *list << "art " << (engine.config().assetsDir / "art").string() << "\ntarget " << engine::kNativeWidth
                    << ' ' << engine::kNativeHeight << '\n';
    std::optional<FrameWriter> writer;
    if (list) writer.emplace(*list);
    std::vector<FrameTimes> frames;
    int lastScene = -1, inScene = 0;
    bool changed = false;
    for (long i = 0; i < maxFrames && !autoplay.finished() && !autoplay.stuck(); ++i) {
        FrameTimes f;
        auto t0 = Clock::now();
        autoplay.beforeStep();
        session.step();
        f.update = msSince(t0);
        if (!engine.hasScene()) continue;
        if (lastScene == app::Autoplay::kClosingScene && engine.scene().index() != app::Autoplay::kClosingScene) break;
        // As in the window: the read-ahead waits while the frame is drawn and
        // works in the time before the next (here it is let finish what is queued).
        renderer.textures().hold();
        t0 = Clock::now();
        renderer.drawFrame(engine);
        f.render = msSince(t0);
        renderer.textures().waitIdle();
        f.scene = engine.scene().index();
        f.card = engine.overlays().blocking();
        f.change = f.scene != lastScene || changed;
        changed = f.scene != lastScene;
        inScene = changed ? 0 : inScene + 1;
        lastScene = f.scene;
        scripts.emplace(f.scene, engine.scene().scriptName());
        if (writer) {
            writer->write(engine);
            std::string error;
            if (inScene == kPictureFrame && target.writePng(pictures + std::to_string(frames.size()) + ".png", error))
                pictured.push_back(long(frames.size()));
        }
        frames.push_back(f);
    }
    return frames;
}

// Runs a program with `args`; returns the time until its first line of
// output, the whole output, and its CPU seconds (user + system).
struct ChildRun {
    bool ok = false;
    double firstLineMs = 0;
    double cpuSeconds = 0, wallSeconds = 0;
    std::string output;
};

ChildRun runChild(const std::string& program, const std::vector<std::string>& args) {
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
        if (run.output.empty()) run.firstLineMs = msSince(t0);
        run.output.append(buf, std::size_t(n));
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallSeconds = msSince(t0) / 1000;
    auto secs = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    run.cpuSeconds = secs(usage.ru_utime) + secs(usage.ru_stime);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !run.output.empty();
    return run;
}

std::vector<double> floorTimes(const std::string& listFile, const std::vector<std::string>& pictures = {}) {
    std::vector<std::string> args{"--list", listFile};
    args.insert(args.end(), pictures.begin(), pictures.end());
    ChildRun run = runChild(JF_BARE_FLOOR, args);
    std::vector<double> out;
    if (!run.ok) return out;
    std::size_t at = 0;
    while (at < run.output.size()) {
        std::size_t end = run.output.find('\n', at);
        if (end == std::string::npos) end = run.output.size();
        out.push_back(std::atof(run.output.c_str() + at));
        at = end + 1;
    }
    return out;
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(double(v.size()) * q))];
}

double p95(const std::vector<double>& v) { return percentile(v, 0.95); }
double median(const std::vector<double>& v) { return percentile(v, 0.5); }
double lowest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

struct Row {
    std::string label;
    std::vector<double> update, render, floor, frame;
    void add(const FrameTimes& f) {
        update.push_back(f.update);
        render.push_back(f.render);
        floor.push_back(f.floor);
        frame.push_back(f.update + f.render);
    }
    double ratio() const { return mean(floor) > 0 ? mean(render) / mean(floor) : 0; }
    void print() const {
        std::printf("| %s | %zu | %.3f | %.3f | %.3f | %.3f | %.3f | %.2f | %.3f | %.3f |\n", label.c_str(),
                    render.size(), mean(update), mean(render), p95(render), mean(floor), p95(floor), ratio(),
                    p95(frame), frame.empty() ? 0 : *std::max_element(frame.begin(), frame.end()));
    }
};

long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Child: a real window; reports on stdout when the first frame of scene 0 is shown.
int childFirstFrame(const app::Options& options) {
    player::Player p(app::identity(), app::windowGame(options));
    if (!p.ready()) return 1;
    app::keepWhatComesOver(p.renderer());
    // Told as soon as the frame is presented, not after the pause that paces the next.
    p.setFastForward(true);
    while (p.frame()) {
        if (p.engine().hasScene()) {
            std::printf("presented\n");
            std::fflush(stdout);
            return 0;
        }
    }
    return 1;
}

// Child: the autoplay player plays in a window for `seconds` of wall time;
// prints the frames presented.
int childPlayWindow(app::Options options, double seconds) {
    options.autoplay = true;
    player::Player p(app::identity(), app::windowGame(options));
    if (!p.ready()) return 1;
    app::keepWhatComesOver(p.renderer());
    auto t0 = Clock::now();
    long frames = 0;
    while (msSince(t0) < seconds * 1000 && p.frame()) ++frames;
    std::printf("%ld\n", frames);
    return 0;
}

// Child: the autoplay player plays `passes` whole games in a window, one
// fixed step a frame. Prints every frame's time (ms) as it goes, then each
// pass's peak resident memory (kB; a pass is one whole game, its closing
// scene included: it ends where play leaves the closing scene, the last once
// that scene has played out).
int childWholeGame(app::Options options, int passes) {
    options.autoplay = true;
    options.passes = passes;
    options.given.insert("--seed");
    player::Player p(app::identity(), app::windowGame(options));
    if (!p.ready()) return 1;
    app::keepWhatComesOver(p.renderer());
    p.setFastForward(true);
    engine::Engine& engine = p.engine();
    std::vector<long> peaks{0};
    int last = -1;
    const long kLimit = 60L * 3600 * passes;
    for (long i = 0, after = -1; i < kLimit && after != 0; ++i, after -= after > 0) {
        auto t0 = Clock::now();
        if (!p.frame()) return 1;
        // Told at once: a list of every frame's time kept here would grow the
        // memory being measured, by a pass's frames each pass.
        std::printf("%.4f\n", msSince(t0));
        peaks.back() = std::max(peaks.back(), residentKilobytes());
        int scene = engine.hasScene() ? engine.scene().index() : -1;
        if (scene == app::Autoplay::kClosingScene && last != scene && int(peaks.size()) == passes)
            after = 600;  // the closing scene plays out
        if (last == app::Autoplay::kClosingScene && scene != last && int(peaks.size()) < passes) peaks.push_back(0);
        last = scene;
    }
    for (long peak : peaks) std::printf("pass %ld\n", peak);
    return 0;
}

// Mean difference per colour channel of two pictures of the same size (0-255); -1 if unreadable.
double pictureDifference(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::string error;
    std::optional<player::Pixels> x = player::readImage(a, error), y = player::readImage(b, error);
    if (!x || !y || x->width != y->width || x->height != y->height) return -1;
    double sum = 0;
    for (std::size_t i = 0; i < x->rgba.size(); ++i)
        if (i % 4 != 3) sum += std::abs(int(x->rgba[i]) - int(y->rgba[i]));
    return sum / (double(x->rgba.size()) * 3 / 4);
}

std::uintmax_t folderBytes(const std::filesystem::path& dir) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) total += it->file_size(ec);
    return total;
}

const char* verdict(bool ok) { return ok ? "ok" : "OVER"; }

// Exec to the first presented frame, `starts` of the game's and of the floor's
// in turn: the goal's row, by the median and by the minimum of each.
void printStartUp(const std::string& self, const app::Options& options, const std::string& store, int starts) {
    std::vector<double> game, bareEmpty;
    bool started = true;
    for (int i = 0; i < starts; ++i) {
        ChildRun g = runChild(self, {"--first-frame", "--assets", options.assetsDir, "--store", store});
        ChildRun e = runChild(JF_BARE_FLOOR, {"--window", "--first"});
        started = started && g.ok && e.ok;
        game.push_back(g.firstLineMs);
        bareEmpty.push_back(e.firstLineMs);
    }
    if (!started) {
        std::printf("| exec to first presented frame | no window could be opened | | | | |\n");
        return;
    }
    double byMedian = median(game) / median(bareEmpty), byMinimum = lowest(game) / lowest(bareEmpty);
    std::printf("| exec to first presented frame, median; minimum (%d in turn) | %.1f ms; %.1f ms | %.1f ms; "
                "%.1f ms | %.2f; %.2f | <= 1.1 | %s |\n",
                starts, median(game), lowest(game), median(bareEmpty), lowest(bareEmpty), byMedian, byMinimum,
                verdict(byMedian <= 1.1 && byMinimum <= 1.1));
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    options.assetsDir = JF_BUILT_ASSETS;
    long maxFrames = 60L * 3600;
    int rounds = 5, passes = 4, starts = 11;
    double playSeconds = 20;
    std::string mode, listFile;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) options.assetsDir = argv[++i];
        else if (a == "--store" && i + 1 < argc) options.store = argv[++i];
        else if (a == "--frames" && i + 1 < argc) maxFrames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--passes" && i + 1 < argc) passes = std::max(1, std::atoi(argv[++i]));
        else if (a == "--starts" && i + 1 < argc) starts = std::max(1, std::atoi(argv[++i]));
        else if (a == "--seconds" && i + 1 < argc) playSeconds = std::max(1.0, std::atof(argv[++i]));
        else if (a == "--list" && i + 1 < argc) listFile = argv[++i];
        else if (a == "--first-frame" || a == "--whole-game" || a == "--play-window" || a == "--start-up") mode = a;
        else {
            std::cerr << "usage: render_bench [--assets DIR] [--frames N] [--rounds R] [--list FILE] [--seconds T] "
                         "[--passes P] [--starts S] [--start-up]\n";
            return 2;
        }
    }
    if (mode == "--first-frame") return childFirstFrame(options);
    if (mode == "--whole-game") return childWholeGame(options, passes);
    if (mode == "--play-window") return childPlayWindow(options, playSeconds);

    std::string tmp = std::filesystem::temp_directory_path() / ("jf_bench_" + std::to_string(getpid()));
    bool keepList = !listFile.empty();
    if (!keepList) listFile = tmp + "_sprites.txt";
    // The children play in a window: they keep their store to themselves.
    std::string store = tmp + "_store.json";
    // A machine with no display still gets a window, drawn nowhere.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (mode == "--start-up") {
        std::printf("| goal | game | floor | ratio | target | |\n|---|---|---|---|---|---|\n");
        printStartUp(argv[0], options, store, starts);
        std::error_code ec;
        std::filesystem::remove(store, ec);
        return 0;
    }

    // Real play and the floor in turn, several rounds, so that both see the
    // same load. The tables keep each frame's best time, since other work on
    // the machine only ever adds time; the goals take the median over the
    // rounds of each round's ratio, game against the floor that played beside it.
    std::map<int, std::string> scripts;
    std::vector<FrameTimes> frames;
    std::vector<long> pictured;
    std::vector<double> floor;
    std::vector<std::vector<double>> gameRounds, floorRounds;
    for (int round = 0; round < rounds; ++round) {
        std::ofstream list;
        if (round == 0) list.open(listFile, std::ios::trunc);
        std::vector<FrameTimes> played =
            realPlay(options, maxFrames, round == 0 ? &list : nullptr, scripts, tmp + "_game_", pictured);
        list.close();
        if (round == 0) frames = played;
        for (std::size_t i = 0; i < std::min(frames.size(), played.size()); ++i) {
            frames[i].update = std::min(frames[i].update, played[i].update);
            frames[i].render = std::min(frames[i].render, played[i].render);
        }
        std::vector<std::string> pictureArgs;
        if (round == 0)
            for (long i : pictured)
                pictureArgs.insert(pictureArgs.end(),
                                   {"--png", std::to_string(i), tmp + "_floor_" + std::to_string(i) + ".png"});
        std::vector<double> times = floorTimes(listFile, pictureArgs);
        if (times.size() != frames.size()) {
            std::fprintf(stderr, "render_bench: the bare floor drew %zu frames of %zu\n", times.size(), frames.size());
            return 1;
        }
        if (floor.empty()) floor = times;
        for (std::size_t i = 0; i < times.size(); ++i) floor[i] = std::min(floor[i], times[i]);
        std::vector<double> renders;
        for (const FrameTimes& f : played) renders.push_back(f.render);
        gameRounds.push_back(std::move(renders));
        floorRounds.push_back(std::move(times));
    }
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i].floor = floor[i];

    std::printf("Real play by the autoplay player: %zu frames, 1280x720, best of %d rounds, game and floor in turn "
                "(ms); the floor paints the same frames with pixman\n\n",
                frames.size(), rounds);
    std::printf("| scene | frames | update | render | render p95 | floor | floor p95 | render/floor | frame p95 | worst frame |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    std::vector<int> order;
    std::map<int, Row> byScene;
    Row cards, changes, all, first;
    cards.label = "advert card up", changes.label = "scene changes", all.label = "whole game";
    first.label = "first frame of the game (start-up: its art read then)";
    for (const FrameTimes& f : frames) {
        if (&f == &frames.front()) {
            first.add(f);
            continue;
        }
        if (!byScene.count(f.scene)) {
            order.push_back(f.scene);
            byScene[f.scene].label = std::to_string(f.scene) + " " + scripts[f.scene];
        }
        byScene[f.scene].add(f);
        if (f.card) cards.add(f);
        if (f.change) changes.add(f);
        all.add(f);
    }
    double worstRatio = 0, worstP95 = 0;
    for (int scene : order) {
        const Row& row = byScene[scene];
        row.print();
        worstRatio = std::max(worstRatio, row.ratio());
        worstP95 = std::max(worstP95, p95(row.frame));
    }
    for (const Row* row : {&cards, &changes, &all, &first})
        if (!row->render.empty()) row->print();
    worstRatio = std::max(worstRatio, cards.ratio());
    worstP95 = std::max(worstP95, p95(cards.frame));
    // Each round's ratios: its worst scene (or the advert card) and its scene changes.
    std::vector<double> worstByRound, changesByRound;
    for (std::size_t r = 0; r < gameRounds.size(); ++r) {
        auto ratioOf = [&](auto&& counts) {
            double game = 0, bare = 0;
            for (std::size_t i = 1; i < std::min(frames.size(), gameRounds[r].size()); ++i)
                if (counts(frames[i])) game += gameRounds[r][i], bare += floorRounds[r][i];
            return bare > 0 ? game / bare : 0;
        };
        double worst = ratioOf([](const FrameTimes& f) { return f.card; });
        for (int scene : order) worst = std::max(worst, ratioOf([scene](const FrameTimes& f) { return f.scene == scene; }));
        worstByRound.push_back(worst);
        changesByRound.push_back(ratioOf([](const FrameTimes& f) { return f.change; }));
    }
    auto roundsText = [](const std::vector<double>& v) {
        std::string out;
        for (double x : v) out += (out.empty() ? "" : ", ") + std::to_string(x).substr(0, 4);
        return out;
    };
    // A picture that cannot be compared counts as all wrong.
    double worstPicture = pictured.empty() ? 255 : 0;
    for (long i : pictured) {
        double d = pictureDifference(tmp + "_game_" + std::to_string(i) + ".png", tmp + "_floor_" + std::to_string(i) + ".png");
        worstPicture = std::max(worstPicture, d < 0 ? 255 : d);
    }

    // A window playing: the game paced by its own loop, the floor at 60 frames a second.
    ChildRun playing = runChild(argv[0], {"--play-window", "--assets", options.assetsDir, "--store", store,
                                          "--seconds", std::to_string(playSeconds)});
    ChildRun floorPlaying = runChild(JF_BARE_FLOOR, {"--window", "--list", listFile, "--seconds", std::to_string(playSeconds)});
    // Whole games in a window, and the floor holding the shown and the next scene's images.
    ChildRun whole = runChild(argv[0], {"--whole-game", "--assets", options.assetsDir, "--store", store, "--passes",
                                        std::to_string(passes)});
    ChildRun floorMemory = runChild(JF_BARE_FLOOR, {"--window", "--list", listFile, "--memory"});
    std::vector<double> passPeaks, windowFrames;
    {
        std::istringstream out(whole.output);
        for (std::string line; std::getline(out, line);) {
            if (line.rfind("pass ", 0) == 0) passPeaks.push_back(std::stod(line.substr(5)) / 1024);
            else windowFrames.push_back(std::stod(line));
        }
    }
    // The floor's peak, then every frame's time drawn and presented in the same window.
    double floorMb = -1;
    std::vector<double> floorWindowFrames;
    if (floorMemory.ok) {
        std::istringstream out(floorMemory.output);
        std::string line;
        if (std::getline(out, line)) floorMb = std::stod(line) / 1024;
        while (std::getline(out, line)) floorWindowFrames.push_back(std::stod(line));
    }
    double assetsMb = double(folderBytes(options.assetsDir)) / (1024 * 1024);

    std::printf("\n| goal | game | floor | ratio | target | |\n|---|---|---|---|---|---|\n");
    double worstMedian = median(worstByRound), changesMedian = median(changesByRound);
    std::printf("| render, worst scene (or advert card): median of the rounds' (%s); best frames %.2f | | | %.2f | <= 1.15 | %s |\n",
                roundsText(worstByRound).c_str(), worstRatio, worstMedian, verdict(worstMedian <= 1.15));
    std::printf("| render, scene changes (each scene's first two frames): median of the rounds' (%s); best frames %.2f | %.3f ms | %.3f ms | %.2f | <= 1.5 | %s |\n",
                roundsText(changesByRound).c_str(), changes.ratio(), mean(changes.render), mean(changes.floor),
                changesMedian, verdict(changesMedian <= 1.5));
    std::printf("| frame p95, worst scene (or advert card) | %.3f ms | | | <= 4 ms | %s |\n", worstP95,
                verdict(worstP95 <= 4));
    std::printf("| the same pictures: mean difference per channel, worst of %zu scenes | | | %.2f | <= 2 | %s |\n",
                pictured.size(), worstPicture, verdict(worstPicture <= 2));
    if (!windowFrames.empty()) {
        auto afterFirst = [](const std::vector<double>& v) { return std::vector<double>(v.begin() + std::min<std::size_t>(1, v.size()), v.end()); };
        auto worstOf = [](const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); };
        std::vector<double> after = afterFirst(windowFrames), floorAfter = afterFirst(floorWindowFrames);
        double p99 = percentile(after, 0.99), floorP99 = percentile(floorAfter, 0.99), worst = worstOf(after);
        std::printf("| window, whole game: frame p99; worst after the first (%zu frames; the floor's one game, %zu) | "
                    "%.3f ms; %.3f ms | %.3f ms; %.3f ms | %.2f | <= 4 ms; <= 8 ms | %s |\n",
                    windowFrames.size(), floorWindowFrames.size(), p99, worst, floorP99, worstOf(floorAfter),
                    floorP99 > 0 ? p99 / floorP99 : 0, verdict(p99 <= 4 && worst <= 8));
    }
    printStartUp(argv[0], options, store, starts);
    if (playing.ok && floorPlaying.ok) {
        double cpu = playing.cpuSeconds / playing.wallSeconds * 100;
        std::printf("| window CPU while playing | %.0f%% at %.0f fps | %.0f%% at %.0f fps | | <= 40%% | %s |\n", cpu,
                    std::stod(playing.output) / playing.wallSeconds,
                    floorPlaying.cpuSeconds / floorPlaying.wallSeconds * 100,
                    std::stod(floorPlaying.output) / floorPlaying.wallSeconds, verdict(cpu <= 40));
    }
    if (!passPeaks.empty() && floorMb > 0) {
        double peak = *std::max_element(passPeaks.begin(), passPeaks.end());
        std::string perPass;
        for (double mb : passPeaks) perPass += (perPass.empty() ? "" : ", ") + std::to_string(int(mb * 10 + 0.5) / 10.0).substr(0, 4);
        std::printf("| peak resident memory, window, by pass (MB) | %s | %.1f | %.2f | <= 1.5 | %s |\n", perPass.c_str(),
                    floorMb, peak / floorMb, verdict(peak / floorMb <= 1.5));
        std::printf("| memory flat: last pass's peak over the first's | | | %.3f | <= 1 | %s |\n",
                    passPeaks.back() / passPeaks.front(), verdict(passPeaks.back() <= passPeaks.front()));
    }
    std::printf("| built assets | %.2f MB | | | <= 15 MB | %s |\n", assetsMb, verdict(assetsMb <= 15));
    std::error_code ec;
    std::filesystem::remove(store, ec);
    for (long i : pictured)
        for (const char* who : {"_game_", "_floor_"}) std::filesystem::remove(tmp + who + std::to_string(i) + ".png", ec);
    if (!keepList) std::filesystem::remove(listFile, ec);
    return 0;
}
