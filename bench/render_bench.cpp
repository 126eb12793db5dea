// Player benchmarks (docs/benchmarks.md):
//   - real play: the autoplay player plays the whole game; every frame's update
//     and render (SDL's software renderer, a 1280x720 surface of the window's
//     format) is timed, and every frame's sprites and card rectangles are
//     written to a sprite list that the bare SDL program bare_floor (the fair
//     floor) draws and times; per scene, mean and p95 and their ratio;
//   - exec to the first presented frame in a window, the game's and the
//     bare floor's (an empty frame, and the game's first frame);
//   - CPU of a window playing, the game's and the floor's;
//   - peak resident memory of a window playing every scene;
//   - the size of the built assets.
//
//   render_bench [--assets DIR] [--frames N] [--rounds R] [--list FILE] [--seconds T]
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

Uint8 channel(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// One frame of the sprite list, in the lines bare_floor reads.
void writeFrame(std::ostream& out, engine::Engine& engine, const player::ScreenMapping& map) {
    out << "frame\n";
    for (const player::DrawItem& item : player::buildDrawList(engine.scene(), engine.catalogue(), map)) {
        player::Placement p = player::placement(item);
        out << "sprite " << item.image << ".png " << p.x << ' ' << p.y << ' ' << p.w << ' ' << p.h << ' ' << p.angle
            << ' ' << int(channel(item.colour.r)) << ' ' << int(channel(item.colour.g)) << ' '
            << int(channel(item.colour.b)) << ' ' << int(channel(item.colour.a)) << ' ' << p.flipH << ' ' << p.flipV
            << '\n';
    }
    for (const player::Fill& f : player::cardFills(engine.overlays(), engine.runTime(), map.width(), map.height())) {
        if (!f.image.empty()) {
            long x = std::lround(f.x), y = std::lround(f.y);
            out << "sprite " << f.image << ".png " << x << ' ' << y << ' ' << std::lround(f.x + f.w) - x << ' '
                << std::lround(f.y + f.h) - y << " 0 255 255 255 255 0 0\n";
            continue;
        }
        out << "fill " << f.x << ' ' << f.y << ' ' << f.w << ' ' << f.h << ' ' << int(f.rgba[0]) << ' '
            << int(f.rgba[1]) << ' ' << int(f.rgba[2]) << ' ' << int(f.rgba[3]) << '\n';
    }
}

// The autoplay player plays from scene 0 through the closing scene until it
// leaves for the menu (or `maxFrames`), one fixed step and one drawn frame at
// a time, as in the window.
std::vector<FrameTimes> realPlay(const app::Options& base, long maxFrames, std::ostream* list,
                                 std::map<int, std::string>& scripts) {
    app::Options options = base;
    options.scene = 0;
    headless::HeadlessPlatform platform;
    app::Session session(options, platform, {});
    engine::Engine& engine = session.engine();
    // The autoplay player reads the recorded events to see where the game ends.
    app::Autoplay autoplay(engine, 2);
    player::Offscreen target(engine::kNativeWidth, engine::kNativeHeight, kWindowFormat);
    player::Renderer renderer(target.surface(), engine.config().assetsDir / "art", nullptr);
    if (list) *list << "art " << (engine.config().assetsDir / "art").string() << "\ntarget " << engine::kNativeWidth
                    << ' ' << engine::kNativeHeight << '\n';
    std::vector<FrameTimes> frames;
    int lastScene = -1;
    bool changed = false;
    for (long i = 0; i < maxFrames && !autoplay.finished() && !autoplay.stuck(); ++i) {
        FrameTimes f;
        auto t0 = Clock::now();
        autoplay.beforeStep();
        session.step();
        f.update = msSince(t0);
        if (!engine.hasScene()) continue;
        if (lastScene == app::Autoplay::kClosingScene && engine.scene().index() != app::Autoplay::kClosingScene) break;
        t0 = Clock::now();
        renderer.drawFrame(engine);
        f.render = msSince(t0);
        f.scene = engine.scene().index();
        f.card = engine.overlays().blocking();
        f.change = f.scene != lastScene || changed;
        changed = f.scene != lastScene;
        lastScene = f.scene;
        scripts.emplace(f.scene, engine.scene().scriptName());
        frames.push_back(f);
        if (list) writeFrame(*list, engine, player::mappingFor(engine, target.renderer()));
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

std::vector<double> floorTimes(const std::string& listFile) {
    ChildRun run = runChild(JF_BARE_FLOOR, {"--list", listFile});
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

double p95(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(double(v.size()) * 0.95))];
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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

long peakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Child: a real window; reports on stdout when the first frame of scene 0 is shown.
int childFirstFrame(const app::Options& options) {
    player::Player p(app::windowGame(options));
    if (!p.ready()) return 1;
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
    player::Player p(app::windowGame(options));
    if (!p.ready()) return 1;
    auto t0 = Clock::now();
    long frames = 0;
    while (msSince(t0) < seconds * 1000 && p.frame()) ++frames;
    std::printf("%ld\n", frames);
    return 0;
}

// Child: plays every built scene for a while in a window, then reports its peak memory.
int childPlay(const app::Options& options, int framesPerScene) {
    player::Player p(app::windowGame(options));
    if (!p.ready()) return 1;
    engine::Engine& engine = p.engine();
    std::vector<int> scenes;
    for (const engine::SceneListEntry& e : engine.sceneList())
        if (!e.file.empty()) scenes.push_back(e.index);
    for (int index : scenes) {
        engine.requestLoad(index);
        for (int i = 0; i < framesPerScene; ++i)
            if (!p.frame()) return 1;
    }
    std::printf("%ld\n", peakKilobytes());
    return 0;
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

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    options.assetsDir = JF_BUILT_ASSETS;
    long maxFrames = 60L * 3600;
    int rounds = 3;
    double playSeconds = 20;
    std::string mode, listFile;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) options.assetsDir = argv[++i];
        else if (a == "--store" && i + 1 < argc) options.store = argv[++i];
        else if (a == "--frames" && i + 1 < argc) maxFrames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--seconds" && i + 1 < argc) playSeconds = std::max(1.0, std::atof(argv[++i]));
        else if (a == "--list" && i + 1 < argc) listFile = argv[++i];
        else if (a == "--first-frame" || a == "--play" || a == "--play-window") mode = a;
        else {
            std::cerr << "usage: render_bench [--assets DIR] [--frames N] [--rounds R] [--list FILE] [--seconds T]\n";
            return 2;
        }
    }
    if (mode == "--first-frame") return childFirstFrame(options);
    if (mode == "--play") return childPlay(options, int(maxFrames));
    if (mode == "--play-window") return childPlayWindow(options, playSeconds);

    std::string tmp = std::filesystem::temp_directory_path() / ("jf_bench_" + std::to_string(getpid()));
    bool keepList = !listFile.empty();
    if (!keepList) listFile = tmp + "_sprites.txt";
    // The children play in a window: they keep their store to themselves.
    std::string store = tmp + "_store.json";
    // A machine with no display still gets a window, drawn nowhere.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);

    // Real play, several rounds; each frame keeps its best time, since other
    // work on the machine only ever adds time.
    std::map<int, std::string> scripts;
    std::vector<FrameTimes> frames;
    for (int round = 0; round < rounds; ++round) {
        std::ofstream list;
        if (round == 0) list.open(listFile, std::ios::trunc);
        std::vector<FrameTimes> played = realPlay(options, maxFrames, round == 0 ? &list : nullptr, scripts);
        if (round == 0) {
            frames = played;
            continue;
        }
        for (std::size_t i = 0; i < std::min(frames.size(), played.size()); ++i) {
            frames[i].update = std::min(frames[i].update, played[i].update);
            frames[i].render = std::min(frames[i].render, played[i].render);
        }
    }
    std::vector<double> floor;
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> times = floorTimes(listFile);
        if (times.size() != frames.size()) {
            std::fprintf(stderr, "render_bench: the bare floor drew %zu frames of %zu\n", times.size(), frames.size());
            return 1;
        }
        if (floor.empty()) floor = times;
        for (std::size_t i = 0; i < times.size(); ++i) floor[i] = std::min(floor[i], times[i]);
    }
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i].floor = floor[i];

    std::printf("Real play by the autoplay player: %zu frames, software renderer, 1280x720, best of %d rounds (ms)\n\n",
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
    worstP95 = std::max(worstP95, p95(cards.frame));

    // Exec to the first presented frame: game and floors in turn, the median of each.
    std::vector<double> game, bareEmpty, bareSame;
    bool started = true;
    for (int i = 0; i < 7; ++i) {
        ChildRun g = runChild(argv[0], {"--first-frame", "--assets", options.assetsDir, "--store", store});
        ChildRun e = runChild(JF_BARE_FLOOR, {"--window", "--first"});
        ChildRun s = runChild(JF_BARE_FLOOR, {"--window", "--list", listFile, "--first"});
        started = started && g.ok && e.ok && s.ok;
        game.push_back(g.firstLineMs);
        bareEmpty.push_back(e.firstLineMs);
        bareSame.push_back(s.firstLineMs);
    }
    // A window playing: the game paced by its own loop, the floor at 60 frames a second.
    ChildRun playing = runChild(argv[0], {"--play-window", "--assets", options.assetsDir, "--store", store,
                                          "--seconds", std::to_string(playSeconds)});
    ChildRun floorPlaying = runChild(JF_BARE_FLOOR, {"--window", "--list", listFile, "--seconds", std::to_string(playSeconds)});
    ChildRun memory = runChild(argv[0], {"--play", "--assets", options.assetsDir, "--store", store, "--frames", "60"});
    double peakMb = memory.ok ? std::stod(memory.output) / 1024 : -1;
    double assetsMb = double(folderBytes(options.assetsDir)) / (1024 * 1024);

    std::printf("\n| figure | measured | target | |\n|---|---|---|---|\n");
    std::printf("| worst scene, render / floor | %.2f | <= 1.15 | %s |\n", worstRatio, verdict(worstRatio <= 1.15));
    std::printf("| worst scene (or advert card), frame p95 | %.3f ms | <= 4 ms | %s |\n", worstP95, verdict(worstP95 <= 4));
    std::printf("| worst frame after the first, scene changes included | %.3f ms | | |\n",
                *std::max_element(all.frame.begin(), all.frame.end()));
    if (started) {
        double ratio = median(game) / median(bareEmpty);
        std::printf("| exec to first frame: game | %.1f ms | | |\n", median(game));
        std::printf("| exec to first frame: bare floor, empty frame; same first frame | %.1f ms; %.1f ms | | |\n",
                    median(bareEmpty), median(bareSame));
        std::printf("| exec to first frame, game / bare floor (empty frame) | %.2f | <= 1.2 | %s |\n", ratio,
                    verdict(ratio <= 1.2));
    } else {
        std::printf("| exec to first frame | no window could be opened | | |\n");
    }
    if (playing.ok && floorPlaying.ok) {
        double cpu = playing.cpuSeconds / playing.wallSeconds * 100;
        std::printf("| window CPU while playing: game; floor | %.0f%% at %.0f fps; %.0f%% at %.0f fps | <= 40%% | %s |\n",
                    cpu, std::stod(playing.output) / playing.wallSeconds,
                    floorPlaying.cpuSeconds / floorPlaying.wallSeconds * 100,
                    std::stod(floorPlaying.output) / floorPlaying.wallSeconds, verdict(cpu <= 40));
    }
    if (memory.ok)
        std::printf("| peak resident memory, playing every scene | %.1f MB | <= 100 MB | %s |\n", peakMb,
                    verdict(peakMb <= 100));
    std::printf("| built assets | %.2f MB | <= 15 MB | %s |\n", assetsMb, verdict(assetsMb <= 15));
    std::error_code ec;
    std::filesystem::remove(store, ec);
    if (!keepList) std::filesystem::remove(listFile, ec);
    return 0;
}
