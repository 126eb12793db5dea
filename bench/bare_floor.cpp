// The fair floor: a bare SDL2 program, with no engine and no game code, that
// draws a sprite list captured from real play (docs/benchmarks.md gives the
// file's lines) with plain SDL calls, as a careful hand-written SDL program
// would: images read once with stb_image, opaque ones kept in the target's
// own pixel format and translucent ones in ARGB (SDL's fastest blend path),
// filtered scaling, turned sprites through SDL_RenderCopyEx, no clear when
// the first sprite covers the whole target.
//
//   bare_floor --list FILE                    time every frame into a 1280x720 surface of the
//                                             window's format; prints one line of ms per frame
//   bare_floor --window [--list FILE] --first exits right after presenting the first frame
//   bare_floor --window --list FILE --seconds T
//                                             plays the list in a window at 60 frames a second
//                                             for T seconds, sleeping between frames
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

struct Sprite {
    std::string file;
    SDL_Rect dst;
    double angle;
    SDL_Color colour;
    int flip;
};

struct Fill {
    SDL_FRect rect;
    SDL_Color colour;
};

// One frame: sprites and filled boxes, back to front.
struct Item {
    bool isFill;
    Sprite sprite;
    Fill fill;
};

struct Frame {
    std::vector<Item> items;
};

struct List {
    std::string artDir;
    int width = 1280, height = 720;
    std::vector<Frame> frames;
};

// Reads at most `maxFrames` frames.
bool readList(const char* path, List& list, std::size_t maxFrames) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "bare_floor: cannot read \"%s\"\n", path);
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream s(line);
        std::string kind;
        s >> kind;
        int r = 0, g = 0, b = 0, a = 0;
        if (kind == "art") {
            s >> list.artDir;
        } else if (kind == "target") {
            s >> list.width >> list.height;
        } else if (kind == "frame") {
            if (list.frames.size() == maxFrames) break;
            list.frames.emplace_back();
        } else if (kind == "sprite" && !list.frames.empty()) {
            Sprite sp;
            int flipH = 0, flipV = 0;
            s >> sp.file >> sp.dst.x >> sp.dst.y >> sp.dst.w >> sp.dst.h >> sp.angle >> r >> g >> b >> a >> flipH >> flipV;
            sp.colour = {Uint8(r), Uint8(g), Uint8(b), Uint8(a)};
            sp.flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
            if (s) list.frames.back().items.push_back({false, sp, {}});
        } else if (kind == "fill" && !list.frames.empty()) {
            Fill f;
            s >> f.rect.x >> f.rect.y >> f.rect.w >> f.rect.h >> r >> g >> b >> a;
            f.colour = {Uint8(r), Uint8(g), Uint8(b), Uint8(a)};
            if (s) list.frames.back().items.push_back({true, {}, f});
        } else if (!kind.empty() && kind[0] != '#') {
            std::fprintf(stderr, "bare_floor: \"%s\" line %d: cannot read \"%s\"\n", path, number, line.c_str());
            return false;
        }
    }
    return true;
}

struct Image {
    SDL_Texture* texture = nullptr;
    bool opaque = true;
};

class Images {
public:
    Images(SDL_Renderer* r, Uint32 targetFormat, std::string dir) : r_(r), format_(targetFormat), dir_(std::move(dir)) {}
    ~Images() {
        for (auto& [name, image] : byFile_) SDL_DestroyTexture(image.texture);
    }

    const Image& get(const std::string& file) {
        auto it = byFile_.find(file);
        if (it != byFile_.end()) return it->second;
        Image image;
        int w = 0, h = 0, n = 0;
        std::string path = dir_ + "/" + file;
        unsigned char* rgba = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!rgba) {
            std::fprintf(stderr, "bare_floor: cannot read \"%s\"\n", path.c_str());
            std::exit(1);
        }
        for (int i = 0; i < w * h && image.opaque; ++i) image.opaque = rgba[i * 4 + 3] == 255;
        SDL_Surface* read = SDL_CreateRGBSurfaceWithFormatFrom(rgba, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* kept = SDL_ConvertSurfaceFormat(read, image.opaque ? format_ : Uint32(SDL_PIXELFORMAT_ARGB8888), 0);
        image.texture = SDL_CreateTextureFromSurface(r_, kept);
        SDL_FreeSurface(kept);
        SDL_FreeSurface(read);
        stbi_image_free(rgba);
        SDL_SetTextureBlendMode(image.texture, image.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(image.texture, SDL_ScaleModeLinear);
        return byFile_.emplace(file, image).first->second;
    }

private:
    SDL_Renderer* r_;
    Uint32 format_;
    std::string dir_;
    std::map<std::string, Image> byFile_;
};

bool sameColour(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

void draw(SDL_Renderer* r, Images& images, const Frame& frame, int width, int height) {
    const Sprite* first = frame.items.empty() || frame.items.front().isFill ? nullptr : &frame.items.front().sprite;
    bool covered = first && images.get(first->file).opaque && first->colour.a == 255 && first->angle == 0 &&
                   first->dst.x <= 0 && first->dst.y <= 0 && first->dst.x + first->dst.w >= width &&
                   first->dst.y + first->dst.h >= height;
    if (!covered) {
        SDL_SetRenderDrawColor(r, 0x3B, 0x2A, 0x4A, 255);
        SDL_RenderClear(r);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    std::vector<SDL_FRect> run;
    for (std::size_t i = 0; i < frame.items.size(); ++i) {
        const Item& item = frame.items[i];
        if (item.isFill) {
            // Boxes of one colour in a row go to SDL together.
            run.push_back(item.fill.rect);
            const SDL_Color& c = item.fill.colour;
            if (i + 1 < frame.items.size() && frame.items[i + 1].isFill && sameColour(frame.items[i + 1].fill.colour, c))
                continue;
            SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectsF(r, run.data(), int(run.size()));
            run.clear();
            continue;
        }
        const Sprite& s = item.sprite;
        const Image& image = images.get(s.file);
        bool fade = image.opaque && s.colour.a < 255;
        if (fade) SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(image.texture, s.colour.r, s.colour.g, s.colour.b);
        SDL_SetTextureAlphaMod(image.texture, s.colour.a);
        SDL_RenderCopyEx(r, image.texture, nullptr, &s.dst, s.angle, nullptr, SDL_RendererFlip(s.flip));
        if (fade) SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_NONE);
    }
    SDL_RenderFlush(r);
}

double seconds(Uint64 from, Uint64 to) { return double(to - from) / double(SDL_GetPerformanceFrequency()); }

// Every frame drawn into a memory surface of the window's format, timed.
int timeFrames(const List& list, Uint32 format) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, list.width, list.height, 32, format);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    {
        Images images(r, format, list.artDir);
        // Images are read before the clock starts: decoding is start-up work here.
        for (const Frame& f : list.frames)
            for (const Item& item : f.items)
                if (!item.isFill) images.get(item.sprite.file);
        for (const Frame& f : list.frames) {
            Uint64 t0 = SDL_GetPerformanceCounter();
            draw(r, images, f, list.width, list.height);
            std::printf("%.4f\n", seconds(t0, SDL_GetPerformanceCounter()) * 1e3);
        }
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    return 0;
}

int playInWindow(const List& list, bool firstOnly, double playSeconds) {
    // Software drawing needs only the window's own framebuffer, not a GL context for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, list.width,
                                          list.height, 0);
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) {
        std::fprintf(stderr, "bare_floor: %s\n", SDL_GetError());
        return 1;
    }
    long presented = 0;
    {
        Images images(r, SDL_GetWindowPixelFormat(window), list.artDir);
        Frame empty;
        const double period = 1.0 / 60;
        Uint64 start = SDL_GetPerformanceCounter();
        for (std::size_t i = 0;; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            const Frame& f = list.frames.empty() ? empty : list.frames[i % list.frames.size()];
            draw(r, images, f, list.width, list.height);
            SDL_RenderPresent(r);
            ++presented;
            if (firstOnly) {
                std::printf("presented\n");
                std::fflush(stdout);
                break;
            }
            double now = seconds(start, SDL_GetPerformanceCounter());
            if (now >= playSeconds) break;
            double next = double(presented) * period;
            if (next > now) SDL_Delay(Uint32((next - now) * 1000));
        }
    }
    if (!firstOnly) std::printf("%ld\n", presented);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = nullptr;
    bool window = false, firstOnly = false;
    double playSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--list" && i + 1 < argc) path = argv[++i];
        else if (a == "--window") window = true;
        else if (a == "--first") firstOnly = true;
        else if (a == "--seconds" && i + 1 < argc) playSeconds = std::atof(argv[++i]);
        else {
            std::fprintf(stderr, "usage: bare_floor [--window] [--list FILE] [--first | --seconds T]\n");
            return 2;
        }
    }
    List list;
    std::size_t maxFrames = !window ? SIZE_MAX : firstOnly || playSeconds <= 0 ? 1 : std::size_t(playSeconds * 60) + 1;
    if (path && !readList(path, list, maxFrames)) return 1;
    if (window) return playInWindow(list, firstOnly || playSeconds <= 0, playSeconds);
    if (!path) {
        std::fprintf(stderr, "bare_floor: --list FILE is needed without --window\n");
        return 2;
    }
    // The window's format on a 24-bit X11 display.
    return timeFrames(list, SDL_PIXELFORMAT_RGB888);
}
