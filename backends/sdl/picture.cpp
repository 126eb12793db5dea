#include "backends/sdl/picture.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <spng.h>

namespace player {

namespace {

// The game's art is at most a few thousand pixels a side: a larger header is a
// broken file, not a picture to find memory for.
constexpr std::uint32_t kLargestSide = 8192;

using Context = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

pixman_image_t* failed(std::string& error, int code) {
    error = std::string("cannot decode it (") + spng_strerror(code) + ")";
    return nullptr;
}

// One decoded row into the picture's row: opaque pixels moved into place,
// translucent ones premultiplied (pixman blends premultiplied colour).
void convertRow(const unsigned char* from, std::uint32_t* to, std::uint32_t width, bool alpha, bool& opaque) {
    if (!alpha) {
        for (std::uint32_t x = 0; x < width; ++x, from += 3)
            to[x] = 0xFF000000u | unsigned(from[0]) << 16 | unsigned(from[1]) << 8 | from[2];
        return;
    }
    for (std::uint32_t x = 0; x < width; ++x, from += 4) {
        unsigned a = from[3];
        auto mul = [a](unsigned c) { return (c * a + 127) / 255; };
        to[x] = a << 24 | mul(from[0]) << 16 | mul(from[1]) << 8 | mul(from[2]);
        opaque = opaque && a == 255;
    }
}

// The picture over `bits` (taken: freed if no picture can be made of them).
pixman_image_t* pictureOver(std::uint32_t* bits, std::uint32_t w, std::uint32_t h, bool opaque) {
    pixman_image_t* picture =
        pixman_image_create_bits(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, int(w), int(h), bits, int(w * 4));
    if (!picture) std::free(bits);
    return picture;
}

}  // namespace

pixman_image_t* decodePicture(std::string_view png, bool& opaque, std::string& error) {
    Context ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx) return failed(error, SPNG_EMEM);
    spng_set_image_limits(ctx.get(), kLargestSide, kLargestSide);
    if (int e = spng_set_png_buffer(ctx.get(), png.data(), png.size())) return failed(error, e);
    spng_ihdr ihdr{};
    if (int e = spng_get_ihdr(ctx.get(), &ihdr)) return failed(error, e);
    spng_trns trns{};
    const bool alpha = ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
                       ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA || spng_get_trns(ctx.get(), &trns) == 0;
    const int format = alpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
    const std::uint32_t w = ihdr.width, h = ihdr.height;
    std::size_t rowBytes = std::size_t(w) * (alpha ? 4 : 3);
    auto* bits = static_cast<std::uint32_t*>(std::malloc(std::size_t(w) * h * 4));
    if (!bits) return failed(error, SPNG_EMEM);
    opaque = true;
    int e = 0;
    if (ihdr.interlace_method == SPNG_INTERLACE_NONE) {
        if ((e = spng_decode_image(ctx.get(), nullptr, 0, format, SPNG_DECODE_PROGRESSIVE)) == 0) {
            std::vector<unsigned char> row(rowBytes);
            spng_row_info info{};
            while ((e = spng_get_row_info(ctx.get(), &info)) == 0) {
                e = spng_decode_row(ctx.get(), row.data(), row.size());
                if (e != 0 && e != SPNG_EOI) break;
                convertRow(row.data(), bits + std::size_t(info.row_num) * w, w, alpha, opaque);
                if (e == SPNG_EOI) break;
            }
        }
    } else {
        // An interlaced file fills its rows over seven passes: decoded whole first.
        std::size_t bytes = 0;
        std::vector<unsigned char> pixels;
        if ((e = spng_decoded_image_size(ctx.get(), format, &bytes)) == 0) {
            pixels.resize(bytes);
            e = spng_decode_image(ctx.get(), pixels.data(), bytes, format, 0);
        }
        if (e == 0) {
            for (std::uint32_t y = 0; y < h; ++y)
                convertRow(pixels.data() + y * rowBytes, bits + std::size_t(y) * w, w, alpha, opaque);
            e = SPNG_EOI;
        }
    }
    if (e != SPNG_EOI) {
        std::free(bits);
        return failed(error, e);
    }
    pixman_image_t* picture = pictureOver(bits, w, h, opaque);
    return picture ? picture : failed(error, SPNG_EMEM);
}

pixman_image_t* pictureOf(const unsigned char* rgba, int width, int height, bool& opaque) {
    const auto w = std::uint32_t(width), h = std::uint32_t(height);
    auto* bits = static_cast<std::uint32_t*>(std::malloc(std::size_t(w) * h * 4));
    if (!bits) return nullptr;
    opaque = true;
    for (std::uint32_t y = 0; y < h; ++y) convertRow(rgba + std::size_t(y) * w * 4, bits + std::size_t(y) * w, w, true, opaque);
    return pictureOver(bits, w, h, opaque);
}

void freePicture(pixman_image_t* picture) {
    if (!picture) return;
    void* bits = pixman_image_get_data(picture);
    pixman_image_unref(picture);
    std::free(bits);
}

}  // namespace player
