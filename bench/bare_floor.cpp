// The fair floor: a bare SDL2 program, with no engine and no game code, that
// draws a sprite list describing what is on screen in real play
// (docs/benchmarks.md gives the file's lines) on the game's own rasteriser,
// pixman, into the same target (the window's own surface, or a memory
// surface of its format), as a careful hand-written program would: every
// image read once with stb_image and kept premultiplied, mirrored copies of
// the images drawn mirrored upright made as they are read, plain copies for
// images at their own size, filtered scaling and turning otherwise, no clear
// when the first sprite covers the whole frame.
//
//   bare_floor --list FILE [--png N FILE]...
//                                           times every frame into a memory surface; prints one
//                                           line of ms per frame (and writes frame N as a PNG)
//   bare_floor --window --first [--list FILE]
//                                           opens the window the game opens and exits right after
//                                           presenting one frame (empty, or the list's first)
//   bare_floor --window --list FILE --seconds T
//                                           plays the list in a window at 60 frames a second
//   bare_floor --window --list FILE --memory
//                                           plays every frame of the list in a window, one after
//                                           the other, holding the images of the scene shown and of
//                                           the next only; prints the peak resident memory in kB,
//                                           then one line of ms per frame (drawn and presented)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <pixman.h>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// Turns a text list of frames into pixels, and times or shows them. readList parses the list into
// frames of items, addImagesOf gathers the files and mirrored copies they need, Images loads
// those, and draw paints one frame, handing its sprites to paint. timeFrames runs this on a memory
// surface, inWindow on a real window. Images must be read before a frame that uses them is drawn,
// and frames must be drawn in list order, since draw takes the old scene's last picture from what
// the canvas still holds.
struct Item {
    bool fill = false;
    bool lastFrame = false;  // the previous scene's last frame, kept as a picture
    std::string file;  // a sprite's image
    // The box in target pixels before turning; the angle is in degrees, clockwise on screen, about
    // the box's centre.
    double x = 0, y = 0, w = 0, h = 0, angle = 0;
    // 0 to 255 and not premultiplied. For a sprite, r, g and b multiply the image's colours and a
    // fades it, so 255 in all four draws the image as it is.
    int r = 255, g = 255, b = 255, a = 255;
    bool flipH = false, flipV = false;
};

struct Frame {
    // Stays -1 when no scene line came before the frame.
    int scene = -1;
    std::vector<Item> items;
};

struct List {
    std::string artDir;
    // These hold when the list has no target line, or when no list is given at all.
    int width = 1280, height = 720;
    std::vector<Frame> frames;
};

// Reads the list's frames, at most `maxFrames`, each handed to `onFrame` when
// given (so that a long list need not be held), else kept in `list.frames`.
bool readList(const char* path, List& list, std::size_t maxFrames,
              const std::function<void(const Frame&)>& onFrame = nullptr) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "bare_floor: cannot read \"%s\"\n", path);
        return false;
    }
    std::string line;
    // The scene carries over: a scene line applies to every frame after it until the next scene
    // line.
    int number = 0, scene = -1;
    std::size_t count = 0;
    // The frame being filled. Its end shows only when the next frame line or the end of the file
    // comes, so finish() is called at both.
    Frame pending;
    auto finish = [&] {
        // At the first frame line nothing has been gathered yet, so there is nothing to hand on.
        if (count == 0) return;
        if (onFrame) onFrame(pending);
        else list.frames.push_back(std::move(pending));
        // Needed after the move as well as after the callback: the next frame must start with no
        // items.
        pending = {};
    };
    while (std::getline(in, line)) {
        ++number;
        std::istringstream s(line);
        std::string kind;
        s >> kind;
        Item it;
        if (kind == "art") {
            s >> list.artDir;
        } else if (kind == "target") {
            s >> list.width >> list.height;
        } else if (kind == "scene") {
            s >> scene;
        } else if (kind == "frame") {
            finish();
            // The test comes after finish(), so the last wanted frame is complete. With a limit of
            // 1, the second frame line hands on the first frame and stops. With 0, the first frame
            // line stops the reading, which leaves just the art and target lines read before it.
            if (count == maxFrames) return true;
            ++count;
            // Set here and not at the scene line, because finish() has just reset the frame's
            // scene to -1.
            pending.scene = scene;
        } else if (kind == "sprite" && count > 0) {
            int fh = 0, fv = 0;
            // Fields are split at white space, so an image's name cannot hold a space.
            s >> it.file >> it.x >> it.y >> it.w >> it.h >> it.angle >> it.r >> it.g >> it.b >> it.a >> fh >> fv;
            it.flipH = fh, it.flipV = fv;
            // An item is added only when all its fields were read.
            if (s) pending.items.push_back(it);
        } else if (kind == "lastframe" && count > 0) {
            it.lastFrame = true;
            s >> it.a;
            if (s) pending.items.push_back(it);
        } else if (kind == "fill" && count > 0) {
            it.fill = true;
            s >> it.x >> it.y >> it.w >> it.h >> it.r >> it.g >> it.b >> it.a;
            if (s) pending.items.push_back(it);
        } else if (!kind.empty() && kind[0] != '#') {
            // Item lines that come before any frame line end up here too, because their branches
            // ask for count > 0. Blank lines and lines starting with # are passed over.
            std::fprintf(stderr, "bare_floor: \"%s\" line %d: cannot read \"%s\"\n", path, number, line.c_str());
            return false;
        }
    }
    finish();
    return true;
}

struct Image {
    pixman_image_t* image = nullptr;
    // Filled only for the bits asked of Images::read; the others stay null.
    pixman_image_t* mirrors[3] = {};  // h, v, both
    bool opaque = true;
    int w = 0, h = 0;
};

// Pairs with newImage. Pixman does not own bits handed to it, so their address is fetched before
// the image goes and they are freed after it.
void freeImage(pixman_image_t* image) {
    if (!image) return;
    void* bits = pixman_image_get_data(image);
    pixman_image_unref(image);
    std::free(bits);
}

// The pixels are not initialised, so whoever calls this must write every one of them. Rows are w *
// 4 bytes with no padding, and the result goes back through freeImage.
pixman_image_t* newImage(pixman_format_code_t format, int w, int h) {
    auto* bits = static_cast<std::uint32_t*>(std::malloc(std::size_t(w) * h * 4));
    return pixman_image_create_bits(format, w, h, bits, w * 4);
}

// Owns every loaded image and its mirrored copies, by file name. Pointers from get() hold until
// that file is dropped or the object goes.
class Images {
public:
    explicit Images(std::string dir) : dir_(std::move(dir)) {}
    ~Images() {
        while (!byFile_.empty()) drop(byFile_.begin()->first);
    }

    // Can be called again for a file already held: the pixels are not decoded twice, and only
    // mirrored copies still missing are made. An unreadable file ends the program, so get() can
    // count on an image being there after a read.
    void read(const std::string& file, int mirrors) {
        Image& image = byFile_[file];
        if (!image.image) {
            int n = 0;
            std::string path = dir_ + "/" + file;
            unsigned char* rgba = stbi_load(path.c_str(), &image.w, &image.h, &n, 4);
            if (!rgba) {
                std::fprintf(stderr, "bare_floor: cannot read \"%s\"\n", path.c_str());
                std::exit(1);
            }
            // Stops at the first pixel whose alpha is below 255. The result picks the format
            // below, and draw uses it to tell whether a first sprite hides the background.
            for (int i = 0; i < image.w * image.h && image.opaque; ++i) image.opaque = rgba[i * 4 + 3] == 255;
            image.image = newImage(image.opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, image.w, image.h);
            auto* out = pixman_image_get_data(image.image);
            for (int i = 0; i < image.w * image.h; ++i) {
                const unsigned char* p = rgba + i * 4;
                unsigned a = p[3];
                // Rounds to the nearest: a channel of 200 at alpha 128 gives (25600 + 127) / 255 =
                // 100.
                auto mul = [a](unsigned c) { return (c * a + 127) / 255; };
                out[i] = a << 24 | mul(p[0]) << 16 | mul(p[1]) << 8 | mul(p[2]);
            }
            stbi_image_free(rgba);
        }
        // Bit m asks for mirrors[m]. m = 0 flips left-right, m = 1 upside down and m = 2 both,
        // which is what the two tests passed to mirrorOf spell out.
        for (int m = 0; m < 3; ++m)
            if (mirrors & (1 << m) && !image.mirrors[m]) image.mirrors[m] = mirrorOf(image, m != 1, m != 0);
    }
    // Throws when the file is not held, so fills and last-frame items, which have no file, must
    // not get here.
    const Image& get(const std::string& file) const { return byFile_.at(file); }
    // The destructor passes a key that lives inside the map, so the erase must stay the last step:
    // after it the reference is dead. A file not held is ignored.
    void drop(const std::string& file) {
        auto it = byFile_.find(file);
        if (it == byFile_.end()) return;
        for (pixman_image_t* m : it->second.mirrors) freeImage(m);
        freeImage(it->second.image);
        byFile_.erase(it);
    }
    // Returns copies of the names, so that a caller can drop files while walking the result.
    std::vector<std::string> held() const {
        std::vector<std::string> out;
        for (const auto& [file, image] : byFile_) out.push_back(file);
        return out;
    }

private:
    static pixman_image_t* mirrorOf(const Image& image, bool h, bool v) {
        pixman_image_t* out = newImage(pixman_image_get_format(image.image), image.w, image.h);
        // Maps a copy's pixel to the image's. With w = 4, the centre of the first column, 0.5,
        // goes to 4 - 0.5 = 3.5, the centre of the last.
        pixman_transform_t t{{{h ? -pixman_fixed_1 : pixman_fixed_1, 0, h ? pixman_int_to_fixed(image.w) : 0},
                              {0, v ? -pixman_fixed_1 : pixman_fixed_1, v ? pixman_int_to_fixed(image.h) : 0},
                              {0, 0, pixman_fixed_1}}};
        pixman_image_set_transform(image.image, &t);
        pixman_image_composite32(PIXMAN_OP_SRC, image.image, nullptr, out, 0, 0, 0, 0, 0, 0, image.w, image.h);
        // The transform belongs to the shared image and would bend its next use if left set.
        pixman_image_set_transform(image.image, nullptr);
        return out;
    }

    std::string dir_;
    std::map<std::string, Image> byFile_;
};

// Gives the index into Image::mirrors. An item with neither flag would get 1, so callers check
// first that there is a flip.
int mirrorIndex(const Item& it) { return it.flipH && it.flipV ? 2 : it.flipH ? 0 : 1; }
bool upright(const Item& it) { return it.angle == 0; }

// Every image frames draw, with the mirrored copies they need (bits 1, 2, 4: h, v, both).
using Needed = std::map<std::string, int>;

// The entry is made even when no mirror is needed, with 0, so the plain image is read too. Turned
// sprites ask for no copy, since paint mirrors them in the transform.
void addImagesOf(const Frame& frame, Needed& out) {
    for (const Item& it : frame.items)
        if (!it.fill && !it.lastFrame) out[it.file] |= upright(it) && (it.flipH || it.flipV) ? 1 << mirrorIndex(it) : 0;
}

Needed imagesOf(const List& list, std::size_t from, std::size_t to) {
    Needed out;
    for (std::size_t f = from; f < to; ++f) addImagesOf(list.frames[f], out);
    return out;
}

// Pixman wants 16-bit channels already multiplied by alpha. Multiplying by 257 spreads 0-255 over
// 0-65535: 100 at alpha 128 gives 100 * 128 * 257 / 255 = 12900.
pixman_color_t premultiplied(int r, int g, int b, int a) {
    auto ch = [a](int c) { return std::uint16_t(unsigned(c) * unsigned(a) * 257 / 255); };
    return {ch(r), ch(g), ch(b), std::uint16_t(a * 257)};
}

// Draws one sprite in up to three steps: tint into a temporary copy, make a mask for the fade,
// then either copy the pixels one to one or scale and turn them. The transform, filter and repeat
// set here stay on the shared image after the call, so each path sets the transform and filter it
// needs before compositing.
void paint(pixman_image_t* canvas, const Images& images, const Item& it, int width, int height) {
    const Image& image = images.get(it.file);
    bool mirrored = upright(it) && (it.flipH || it.flipV);
    pixman_image_t* source = mirrored ? image.mirrors[mirrorIndex(it)] : image.image;
    pixman_image_t* tinted = nullptr;
    if (it.r < 255 || it.g < 255 || it.b < 255) {
        tinted = newImage(PIXMAN_a8r8g8b8, image.w, image.h);
        pixman_color_t t{std::uint16_t(it.r * 257), std::uint16_t(it.g * 257), std::uint16_t(it.b * 257), 0xFFFF};
        pixman_image_t* tint = pixman_image_create_solid_fill(&t);
        // Makes each colour channel be multiplied by its own channel of the tint. Without it
        // pixman would use the tint's alpha alone, which is full, and the colours would not
        // change.
        pixman_image_set_component_alpha(tint, true);
        // The copy must be taken pixel for pixel, whatever scaling the image was last drawn with.
        pixman_image_set_transform(source, nullptr);
        pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_SRC, source, tint, tinted, 0, 0, 0, 0, 0, 0, image.w, image.h);
        pixman_image_unref(tint);
        source = tinted;
    }
    // Null means no mask, so a fully visible sprite skips that multiplication.
    pixman_image_t* fade = nullptr;
    if (it.a < 255) {
        pixman_color_t a{0, 0, 0, std::uint16_t(it.a * 257)};
        fade = pixman_image_create_solid_fill(&a);
    }
    int x = int(it.x), y = int(it.y), w = int(it.w), h = int(it.h);
    // Here source and screen pixels match one to one, so no filtering is needed. Positions are cut
    // to whole numbers; render_bench writes whole ones for upright sprites.
    if (upright(it) && w == image.w && h == image.h) {
        pixman_image_set_transform(source, nullptr);
        pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_OVER, source, fade, canvas, 0, 0, 0, 0, x, y, w, h);
    } else if (w > 0 && h > 0) {
        // Screen to image: about the box's centre, turned back, then scaled to the image;
        // a turned sprite is mirrored left-right (then turned) by the transform itself.
        double cx = it.x + it.w / 2, cy = it.y + it.h / 2, rad = it.angle * M_PI / 180;
        // Image pixels per screen pixel. For a 100 by 50 image in a box of 200 by 100 at x = 40,
        // sx is 0.5 and cx is 140, so the row's offset is 50 - 70 = -20: screen x 40 maps to 0 and
        // 240 to 100.
        double sx = image.w / it.w, sy = image.h / it.h, c = std::cos(rad), s = std::sin(rad);
        // An upright flip is already in the mirrored copy chosen above, so flipping here again
        // would undo it. flipV is not read for a turned sprite; render_bench's list writes that
        // case as a left-right flip with another half turn.
        double fx = !upright(it) && it.flipH ? -1 : 1;
        double a = c * sx * fx, b = s * sx * fx, d = -s * sy, e = c * sy;
        pixman_transform_t t{{{pixman_double_to_fixed(a), pixman_double_to_fixed(b),
                               pixman_double_to_fixed(image.w / 2.0 - a * cx - b * cy)},
                              {pixman_double_to_fixed(d), pixman_double_to_fixed(e),
                               pixman_double_to_fixed(image.h / 2.0 - d * cx - e * cy)},
                              {0, 0, pixman_fixed_1}}};
        pixman_image_set_transform(source, &t);
        pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // Upright, the edge pixels are repeated, so filtering does not blend the border with
        // nothing. Turned, outside the image must be transparent, because the rectangle painted
        // below is larger than the turned box.
        pixman_image_set_repeat(source, upright(it) ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
        // The turned box's bounds.
        double hw = (std::abs(c) * it.w + std::abs(s) * it.h) / 2, hh = (std::abs(s) * it.w + std::abs(c) * it.h) / 2;
        // Rounded outwards and cut to the canvas. A 100 by 50 box turned by 90 degrees reaches
        // about 25 to each side of its centre and 50 up and down. The corner is also passed as the
        // source position, so the transform receives canvas coordinates.
        int x0 = std::max(0, int(std::floor(cx - hw))), y0 = std::max(0, int(std::floor(cy - hh)));
        int x1 = std::min(width, int(std::ceil(cx + hw))), y1 = std::min(height, int(std::ceil(cy + hh)));
        if (x1 > x0 && y1 > y0)
            pixman_image_composite32(PIXMAN_OP_OVER, source, fade, canvas, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
    }
    if (fade) pixman_image_unref(fade);
    // The tinted copy is made anew for each tinted draw, with its own pixels, so it needs
    // freeImage and not just an unref.
    if (tinted) freeImage(tinted);
}

// The canvas, and the last frame of the scene before, kept when a new scene comes.
struct Target {
    pixman_image_t* canvas = nullptr;
    pixman_image_t* kept = nullptr;
    // -2 means nothing has been drawn yet; -1 is already taken by frames with no scene line.
    int scene = -2;
    ~Target() {
        // The kept picture owns its pixels. The canvas only wraps a surface's, so just the wrapper
        // is released, and this must happen before SDL frees that surface.
        freeImage(kept);
        if (canvas) pixman_image_unref(canvas);
    }
};

// Paints a whole frame: keeps the old picture at a scene change, lays the background unless the
// first sprite hides it, then paints the items in list order, later ones on top.
void draw(Target& target, const Images& images, const Frame& frame, int width, int height) {
    pixman_image_t* canvas = target.canvas;
    // Must come before anything is painted, while the canvas still shows the previous scene. The
    // first frame drawn has no picture before it to keep.
    if (frame.scene != target.scene && target.scene != -2) {
        if (!target.kept) target.kept = newImage(PIXMAN_x8r8g8b8, width, height);
        pixman_image_composite32(PIXMAN_OP_SRC, canvas, nullptr, target.kept, 0, 0, 0, 0, 0, 0, width, height);
    }
    target.scene = frame.scene;
    const Item* first = frame.items.empty() ? nullptr : &frame.items.front();
    // Each condition rules out a way for the background to show: a see-through image, a fade, a
    // turn, or an edge short of the canvas. The tests for fill and last frame come before the
    // image lookup, which would throw on their empty file name. Tinted sprites are cleared under
    // as well.
    bool covered = first && !first->fill && !first->lastFrame && images.get(first->file).opaque && first->a == 255 && upright(*first) &&
                   first->r == 255 && first->g == 255 && first->b == 255 && first->x <= 0 && first->y <= 0 &&
                   first->x + first->w >= width && first->y + first->h >= height;
    if (!covered) {
        pixman_color_t ink = premultiplied(0x3B, 0x2A, 0x4A, 255);
        pixman_rectangle16_t all{0, 0, std::uint16_t(width), std::uint16_t(height)};
        pixman_image_fill_rectangles(PIXMAN_OP_SRC, canvas, &ink, 1, &all);
    }
    for (const Item& it : frame.items) {
        if (it.lastFrame) {
            // A mask of alpha alone: at a = 128 the old picture covers about half of what is
            // already painted.
            pixman_color_t a{0, 0, 0, std::uint16_t(it.a * 257)};
            pixman_image_t* fade = pixman_image_create_solid_fill(&a);
            pixman_image_composite32(PIXMAN_OP_OVER, target.kept, fade, canvas, 0, 0, 0, 0, 0, 0, width, height);
            pixman_image_unref(fade);
            continue;
        }
        if (!it.fill) {
            paint(canvas, images, it, width, height);
            continue;
        }
        // The edges are rounded, not the size, so neighbouring fills meet: x = 0.4 with w = 10.2
        // covers 0 to 11, and a fill starting at 10.6 also starts at 11.
        auto x0 = std::lround(it.x), y0 = std::lround(it.y), x1 = std::lround(it.x + it.w), y1 = std::lround(it.y + it.h);
        // Must come before the box is made, since a negative size would wrap round to a huge
        // unsigned one.
        if (x1 <= x0 || y1 <= y0) continue;
        pixman_color_t c = premultiplied(it.r, it.g, it.b, it.a);
        pixman_rectangle16_t box{std::int16_t(x0), std::int16_t(y0), std::uint16_t(x1 - x0), std::uint16_t(y1 - y0)};
        // An opaque fill can simply replace the pixels; others are blended with the premultiplied
        // colour.
        pixman_image_fill_rectangles(it.a == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, canvas, &c, 1, &box);
    }
}

double seconds(Uint64 from, Uint64 to) { return double(to - from) / double(SDL_GetPerformanceFrequency()); }

// Copies nothing: what pixman draws lands in the surface itself, which must outlive the image. The
// surface has to be of 32-bit XRGB pixels. Its own pitch is used, since rows may be longer than w
// * 4 bytes.
pixman_image_t* canvasOver(SDL_Surface* s) {
    return pixman_image_create_bits(PIXMAN_x8r8g8b8, s->w, s->h, static_cast<std::uint32_t*>(s->pixels), s->pitch);
}

bool writePng(SDL_Surface* s, const char* file) {
    std::vector<unsigned char> rgb(std::size_t(s->w) * s->h * 3);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // The pitch is in bytes and the pixels are 4 bytes each, so row y starts y * (pitch /
            // 4) pixels in.
            std::uint32_t p = static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
            unsigned char* o = &rgb[(std::size_t(y) * s->w + x) * 3];
            o[0] = (p >> 16) & 0xFF, o[1] = (p >> 8) & 0xFF, o[2] = p & 0xFF;
        }
    return stbi_write_png(file, s->w, s->h, 3, rgb.data(), s->w * 3) != 0;
}

// Every frame drawn into a memory surface of the window's format, timed.
int timeFrames(const List& list, const std::map<long, std::string>& pngs) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, list.width, list.height, 32, SDL_PIXELFORMAT_XRGB8888);
    {
        // The inner block ends the canvas before the surface under it is freed.
        Target painted;
        painted.canvas = canvasOver(target);
        Images images(list.artDir);
        // Images are read before the clock starts: decoding is start-up work here.
        for (const auto& [file, mirrors] : imagesOf(list, 0, list.frames.size())) images.read(file, mirrors);
        for (std::size_t f = 0; f < list.frames.size(); ++f) {
            Uint64 t0 = SDL_GetPerformanceCounter();
            draw(painted, images, list.frames[f], list.width, list.height);
            // The clock is read before the line is printed, so printing is not timed, nor is
            // writing a picture. render_bench expects exactly one such line for each frame.
            std::printf("%.4f\n", seconds(t0, SDL_GetPerformanceCounter()) * 1e3);
            // The frames asked for count from 0.
            if (auto png = pngs.find(long(f)); png != pngs.end() && !writePng(target, png->second.c_str())) return 1;
        }
    }
    SDL_FreeSurface(target);
    return 0;
}

// Reads Linux's high-water mark of resident memory, already in kB: "VmHWM: 5120 kB" gives 5120, as
// stol skips the blanks and stops at the unit. Gives -1 when there is no such line.
long peakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

enum class Mode { First, Play, Memory };

// The list gives the window's size and the art folder in every mode, and the frames for First and
// Play. Memory reads its frames from the path itself, and playSeconds counts in Play alone.
int inWindow(const char* path, const List& list, Mode mode, double playSeconds) {
    // The game's window: the same hint, flags and size.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, list.width,
                                          list.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    // canvasOver takes the pixels as XRGB, so any other format is refused here.
    if (!surface || surface->format->format != SDL_PIXELFORMAT_XRGB8888) {
        std::fprintf(stderr, "bare_floor: no window surface of 32-bit pixels (%s)\n", SDL_GetError());
        return 1;
    }
    long presented = 0;
    {
        // This block ends the canvas and the images while the window, which owns the surface,
        // still exists.
        Target painted;
        painted.canvas = canvasOver(surface);
        Images images(list.artDir);
        // Events are taken and thrown away to keep the window's queue empty, so closing the window
        // does not end the run.
        auto present = [&](const Frame& f) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            draw(painted, images, f, surface->w, surface->h);
            SDL_UpdateWindowSurface(window);
            ++presented;
        };
        if (mode == Mode::First) {
            Frame empty;
            if (!list.frames.empty())
                for (const auto& [file, mirrors] : imagesOf(list, 0, 1)) images.read(file, mirrors);
            present(list.frames.empty() ? empty : list.frames.front());
            // render_bench takes the start-up time when this text reaches it.
            std::printf("presented\n");
        } else if (mode == Mode::Memory) {
            // Each scene is shown holding its own images and the next scene's,
            // nothing else. The frames are read as they are drawn: the whole
            // list held would outweigh the images.
            std::vector<Needed> scenes;
            std::vector<double> times;
            int last = -2;
            List ignored;
            // First reading: one entry for each run of frames with the same scene number. Scenes
            // 0, 0, 1, 0 give three entries, because a scene that returns gets its own.
            readList(path, ignored, SIZE_MAX, [&](const Frame& f) {
                if (f.scene != last) scenes.emplace_back();
                last = f.scene;
                addImagesOf(f, scenes.back());
            });
            std::size_t s = 0;
            last = -2;
            readList(path, ignored, SIZE_MAX, [&](const Frame& f) {
                // Steps through the entries exactly as the first reading made them: for 0, 0, 1,
                // 0, s is 0, 0, 1, 2. The first frame must not step, as its entry is number 0.
                if (f.scene != last && last != -2) ++s;
                if (f.scene != last) {
                    // A copy, since the next scene's images are merged into it.
                    Needed wanted = scenes[s];
                    if (s + 1 < scenes.size())
                        for (const auto& [file, mirrors] : scenes[s + 1]) wanted[file] |= mirrors;
                    // Dropping comes before reading; the other way round, outgoing and incoming
                    // images would be held together and raise the peak being measured.
                    for (const std::string& file : images.held())
                        if (!wanted.count(file)) images.drop(file);
                    for (const auto& [file, mirrors] : wanted) images.read(file, mirrors);
                }
                last = f.scene;
                // Started after the images are read, so decoding at a scene change is not part of
                // the frame's time.
                Uint64 t0 = SDL_GetPerformanceCounter();
                present(f);
                times.push_back(seconds(t0, SDL_GetPerformanceCounter()) * 1e3);
            });
            // The peak comes first because render_bench takes the first line as memory and the
            // rest as times.
            std::printf("%ld\n", peakKilobytes());
            for (double ms : times) std::printf("%.4f\n", ms);
        } else {
            for (const auto& [file, mirrors] : imagesOf(list, 0, list.frames.size())) images.read(file, mirrors);
            const double period = 1.0 / 60;
            // Started after every image is read, so loading takes nothing from the playing time.
            Uint64 start = SDL_GetPerformanceCounter();
            for (std::size_t i = 0;; ++i) {
                present(list.frames[i % list.frames.size()]);
                double now = seconds(start, SDL_GetPerformanceCounter());
                if (now >= playSeconds) break;
                // The due time comes from the count of frames since the start, so one late frame
                // does not push back the rest. After 90 frames the next is due at 1.5 s: at 1.49 s
                // this waits about 10 ms, and when late it does not wait.
                double next = double(presented) * period;
                if (next > now) SDL_Delay(Uint32((next - now) * 1000));
            }
            std::printf("%ld\n", presented);
        }
        // Sent before the images and the window are torn down, so a reader waiting for the output
        // does not wait for that too.
        std::fflush(stdout);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace

// Exits with 2 for wrong arguments and 1 when a run fails. An option whose value is missing falls
// through to the usage text.
int main(int argc, char** argv) {
    const char* path = nullptr;
    std::map<long, std::string> pngs;
    bool window = false;
    Mode mode = Mode::Play;
    double playSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--list" && i + 1 < argc) path = argv[++i];
        else if (a == "--window") window = true;
        else if (a == "--first") mode = Mode::First;
        else if (a == "--memory") mode = Mode::Memory;
        else if (a == "--seconds" && i + 1 < argc) playSeconds = std::atof(argv[++i]);
        else if (a == "--png" && i + 2 < argc) pngs[std::atol(argv[i + 1])] = argv[i + 2], i += 2;
        else {
            std::fprintf(stderr, "usage: bare_floor [--window] [--list FILE] [--first | --seconds T | --memory] "
                                 "[--png N FILE]\n");
            return 2;
        }
    }
    List list;
    // Reads no more frames than the mode needs. Playing 20 seconds takes 20 * 60 + 1 = 1201, one
    // extra for the frame at time 0. Memory passes 0 to get just the size and art folder here,
    // since inWindow reads the frames again.
    std::size_t maxFrames = !window ? SIZE_MAX : mode == Mode::First ? 1 : mode == Mode::Play ? std::size_t(playSeconds * 60) + 1 : 0;
    if (path && !readList(path, list, maxFrames)) return 1;
    // The first-frame mode can do without a list: it then shows the bare background.
    if (!path && mode != Mode::First) {
        std::fprintf(stderr, "bare_floor: --list FILE is needed\n");
        return 2;
    }
    if (window) return inWindow(path, list, mode, playSeconds);
    return timeFrames(list, pngs);
}
