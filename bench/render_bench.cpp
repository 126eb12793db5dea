// Player benchmarks (docs/benchmarks.md), one table:
//   - per built scene: update and render time per frame with SDL's software
//     renderer at 1280x720, and the same quads drawn by a bare SDL loop (the
//     floor), with their ratio;
//   - process start to the first presented frame of scene 0 (a child process
//     with a window);
//   - peak resident memory of a child playing through every scene in a window;
//   - the size of the built assets.
//
//   render_bench [--assets DIR] [--frames N]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/session.h"
#include "app/window.h"
#include "backends/headless/platform.h"
#include "backends/sdl/draw_list.h"
#include "backends/sdl/player.h"
#include "backends/sdl/renderer.h"
#include "backends/sdl/screenshot.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0, int n = 1) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / n;
}

// The draw list reduced to what SDL needs, resolved once: the floor does no
// lookups, sorting or transforms, only the SDL calls.
struct BareQuad {
    SDL_Texture* texture;
    bool aligned;
    SDL_FRect dst;
    int flip;
    SDL_Color colour;
    SDL_Vertex v[4];
    bool blend;
};

std::vector<BareQuad> bare(const player::DrawList& list, player::Textures& textures) {
    std::vector<BareQuad> out;
    for (const player::DrawItem& item : list) {
        BareQuad q{};
        q.texture = textures.get(item.image);
        auto ch = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
        q.colour = {ch(item.colour.r), ch(item.colour.g), ch(item.colour.b), ch(item.colour.a)};
        q.aligned = player::axisAligned(item);
        engine::Rect box = player::screenBox(item);
        q.dst = {box.min.x, box.min.y, box.max.x - box.min.x, box.max.y - box.min.y};
        q.flip = ((item.corners[1].x < item.corners[0].x) != item.flipX ? SDL_FLIP_HORIZONTAL : 0) |
                 (item.corners[3].y > item.corners[0].y ? SDL_FLIP_VERTICAL : 0);
        float u0 = item.flipX ? 1.0f : 0.0f, u1 = 1 - u0;
        const float uv[4][2] = {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}};
        for (int i = 0; i < 4; ++i) q.v[i] = {{item.corners[i].x, item.corners[i].y}, q.colour, {uv[i][0], uv[i][1]}};
        SDL_BlendMode mode;
        SDL_GetTextureBlendMode(q.texture, &mode);
        q.blend = mode == SDL_BLENDMODE_NONE && q.colour.a < 255;
        out.push_back(q);
    }
    return out;
}

void drawBare(SDL_Renderer* r, const std::vector<BareQuad>& quads) {
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const BareQuad& q : quads) {
        if (q.blend) SDL_SetTextureBlendMode(q.texture, SDL_BLENDMODE_BLEND);
        if (q.aligned) {
            SDL_SetTextureColorMod(q.texture, q.colour.r, q.colour.g, q.colour.b);
            SDL_SetTextureAlphaMod(q.texture, q.colour.a);
            SDL_RenderCopyExF(r, q.texture, nullptr, &q.dst, 0, nullptr, SDL_RendererFlip(q.flip));
        } else {
            SDL_SetTextureColorMod(q.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(q.texture, 255);
            SDL_RenderGeometry(r, q.texture, q.v, 4, kQuad, 6);
        }
        if (q.blend) SDL_SetTextureBlendMode(q.texture, SDL_BLENDMODE_NONE);
    }
}

struct SceneFigures {
    int index;
    std::string script;
    std::size_t objects = 0, quads = 0;
    double update = 0, render = 0, moment = 0, floor = 0;
};

SceneFigures measureScene(const app::Options& base, int index, int frames) {
    app::Options options = base;
    options.scene = index;
    headless::HeadlessPlatform platform;
    app::Session session(options, platform, {});
    engine::Engine& engine = session.engine();
    engine.events().setRecording(false);
    player::Offscreen target(engine::kNativeWidth, engine::kNativeHeight);
    player::Renderer renderer(target.renderer(), engine.config().assetsDir / "art", nullptr);
    SceneFigures f{index, {}};

    // Textures are read once, at first use; that is start-up work, not a frame's.
    for (const auto& [name, info] : engine.catalogue().images()) renderer.textures().get(name);
    engine.step();
    if (!engine.hasScene()) return f;
    f.script = engine.scene().scriptName();
    // The scene's opening plays while it is measured, drawn every frame as in play.
    double update = 0, render = 0;
    for (int i = 0; i < frames; ++i) {
        auto t0 = Clock::now();
        engine.step();
        update += msSince(t0);
        t0 = Clock::now();
        renderer.drawFrame(engine);
        render += msSince(t0);
    }
    f.update = update / frames;
    f.render = render / frames;
    f.objects = engine.scene().objects().size();

    // The same moment drawn over and over: the game's way, then the floor.
    player::ScreenMapping map = player::mappingFor(engine, target.renderer());
    player::DrawList list = player::buildDrawList(engine.scene(), engine.catalogue(), map);
    f.quads = list.size();
    std::vector<BareQuad> quads = bare(list, renderer.textures());
    // Alternating rounds, the best of each: other work on the machine only ever adds time.
    f.moment = f.floor = 1e9;
    int perRound = std::max(1, frames / 5);
    for (int round = 0; round < 6; ++round) {
        auto t0 = Clock::now();
        for (int i = 0; i < perRound; ++i) renderer.drawFrame(engine);
        double game = msSince(t0, perRound);
        t0 = Clock::now();
        for (int i = 0; i < perRound; ++i) drawBare(target.renderer(), quads);
        double floor = msSince(t0, perRound);
        if (round > 0) f.moment = std::min(f.moment, game), f.floor = std::min(f.floor, floor);
    }
    return f;
}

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

// Runs this program again with `mode`; returns the milliseconds until its
// first line of output and the line itself.
bool runChild(const char* self, const std::vector<std::string>& args, double& ms, std::string& line) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        std::vector<char*> argv{const_cast<char*>(self)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(self, argv.data());
        _exit(127);
    }
    close(fds[1]);
    char buf[256];
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    ms = msSince(t0);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n <= 0) return false;
    buf[n] = 0;
    line = buf;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    int frames = 300;
    std::string mode;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) options.assetsDir = argv[++i];
        else if (a == "--store" && i + 1 < argc) options.store = argv[++i];
        else if (a == "--frames" && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--first-frame" || a == "--play") mode = a;
        else {
            std::cerr << "usage: render_bench [--assets DIR] [--frames N]\n";
            return 2;
        }
    }
    std::string assetsArg = options.assetsDir;
    if (mode == "--first-frame") return childFirstFrame(options);
    if (mode == "--play") return childPlay(options, frames);

    // The children play in a window: they keep their store to themselves.
    std::string store = (std::filesystem::temp_directory_path() / ("jf_bench_store_" + std::to_string(getpid()) + ".json")).string();
    // A machine with no display still gets a window, drawn nowhere.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);

    std::vector<int> scenes;
    {
        headless::HeadlessPlatform platform;
        app::Session session(options, platform, {});
        for (const engine::SceneListEntry& e : session.engine().sceneList())
            if (!e.file.empty()) scenes.push_back(e.index);
    }
    std::printf("Software renderer, 1280x720, %d frames a scene (ms per frame)\n\n", frames);
    std::printf("| scene | script | objects | quads | update | render | render, one moment | floor, same moment | ratio | update+render |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    double busiest = 0, worstRatio = 0;
    for (int index : scenes) {
        SceneFigures f = measureScene(options, index, frames);
        if (f.script.empty()) {
            std::printf("| %d | (does not load) | | | | | | | | |\n", index);
            continue;
        }
        double ratio = f.floor > 0 ? f.moment / f.floor : 0;
        busiest = std::max(busiest, f.update + f.render);
        worstRatio = std::max(worstRatio, ratio);
        std::printf("| %d | %s | %zu | %zu | %.3f | %.3f | %.3f | %.3f | %.2f | %.3f |\n", f.index, f.script.c_str(),
                    f.objects, f.quads, f.update, f.render, f.moment, f.floor, ratio, f.update + f.render);
    }

    double firstFrame = 0;
    std::string line;
    bool started = runChild(argv[0], {"--first-frame", "--assets", assetsArg, "--store", store}, firstFrame, line);
    double ignored = 0;
    bool played = runChild(argv[0], {"--play", "--assets", assetsArg, "--store", store, "--frames", "60"}, ignored, line);
    double peakMb = played ? std::stod(line) / 1024 : -1;
    double assetsMb = double(folderBytes(options.assetsDir)) / (1024 * 1024);

    std::printf("\n| figure | measured | target | |\n|---|---|---|---|\n");
    std::printf("| busiest scene, update + render | %.3f ms | <= 4 ms | %s |\n", busiest, verdict(busiest <= 4));
    std::printf("| worst render / floor | %.2f | <= 1.25 | %s |\n", worstRatio, verdict(worstRatio <= 1.25));
    if (started)
        std::printf("| start to first frame of scene 0 | %.1f ms | <= 200 ms | %s |\n", firstFrame,
                    verdict(firstFrame <= 200));
    else
        std::printf("| start to first frame of scene 0 | no window could be opened | <= 200 ms | |\n");
    if (played)
        std::printf("| peak resident memory, playing every scene | %.1f MB | <= 100 MB | %s |\n", peakMb,
                    verdict(peakMb <= 100));
    else
        std::printf("| peak resident memory, playing every scene | no window could be opened | <= 100 MB | |\n");
    std::error_code ec;
    std::filesystem::remove(store, ec);
    std::printf("| built assets | %.2f MB | <= 15 MB | %s |\n", assetsMb, verdict(assetsMb <= 15));
    return 0;
}
