/*
 * Makes pixman pictures from PNG bytes or raw RGBA, and tints, inspects and frees them. Both
 * makers allocate the pixels with malloc, fill them through convertRow and hand them to
 * pictureOver, which picks the format from the opaque flag gathered on the way. Pixman does not
 * free pixels it was given, so those pictures go to freePicture; tinted copies have pixels pixman
 * allocated and need only an unref. TintedCopies owns the copies it keeps and holds them under a
 * byte limit.
 */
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
    // Without alpha the source has three bytes a pixel; the top byte is filled with 255 and
    // `opaque` is left as it was.
    if (!alpha) {
        for (std::uint32_t x = 0; x < width; ++x, from += 3)
            to[x] = 0xFF000000u | unsigned(from[0]) << 16 | unsigned(from[1]) << 8 | from[2];
        return;
    }
    for (std::uint32_t x = 0; x < width; ++x, from += 4) {
        unsigned a = from[3];
        // Adding 127 rounds to the nearest value: 201 at alpha 100 gives 20227 / 255 = 79, where
        // plain division would give 78. At alpha 255 the colour comes out unchanged.
        auto mul = [a](unsigned c) { return (c * a + 127) / 255; };
        to[x] = a << 24 | mul(from[0]) << 16 | mul(from[1]) << 8 | mul(from[2]);
        // The flag only ever turns false, so the caller sets it to true before the first row.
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
    // Set before the header is read, so an oversized picture fails there and the malloc below
    // stays within 8192 * 8192 * 4 bytes, 256 MiB.
    spng_set_image_limits(ctx.get(), kLargestSide, kLargestSide);
    if (int e = spng_set_png_buffer(ctx.get(), png.data(), png.size())) return failed(error, e);
    spng_ihdr ihdr{};
    if (int e = spng_get_ihdr(ctx.get(), &ihdr)) return failed(error, e);
    spng_trns trns{};
    const bool alpha = ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
                       ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA || spng_get_trns(ctx.get(), &trns) == 0;
    // The format and rowBytes must agree with the alpha flag given to convertRow: four bytes a
    // pixel with it, three without.
    const int format = alpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
    const std::uint32_t w = ihdr.width, h = ihdr.height;
    std::size_t rowBytes = std::size_t(w) * (alpha ? 4 : 3);
    auto* bits = static_cast<std::uint32_t*>(std::malloc(std::size_t(w) * h * 4));
    if (!bits) return failed(error, SPNG_EMEM);
    opaque = true;
    // Both branches leave SPNG_EOI here on success; any other value frees the pixels and reports
    // the error.
    int e = 0;
    if (ihdr.interlace_method == SPNG_INTERLACE_NONE) {
        // With the progressive flag this call only prepares the decoder; the rows come one by one
        // from spng_decode_row.
        if ((e = spng_decode_image(ctx.get(), nullptr, 0, format, SPNG_DECODE_PROGRESSIVE)) == 0) {
            std::vector<unsigned char> row(rowBytes);
            spng_row_info info{};
            while ((e = spng_get_row_info(ctx.get(), &info)) == 0) {
                e = spng_decode_row(ctx.get(), row.data(), row.size());
                // SPNG_EOI arrives together with the last row, whose pixels are good, so that row
                // is converted before the loop ends.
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
            // A whole-image decode reports success as 0, so it is turned into the code the check
            // below expects.
            e = SPNG_EOI;
        }
    }
    if (e != SPNG_EOI) {
        std::free(bits);
        return failed(error, e);
    }
    // `bits` is not freed on failure here, since pictureOver has already done it.
    pixman_image_t* picture = pictureOver(bits, w, h, opaque);
    return picture ? picture : failed(error, SPNG_EMEM);
}

// The source bytes are converted into a new block, so the caller keeps `rgba` and may free it
// afterwards.
pixman_image_t* pictureOf(const unsigned char* rgba, int width, int height, bool& opaque) {
    const auto w = std::uint32_t(width), h = std::uint32_t(height);
    auto* bits = static_cast<std::uint32_t*>(std::malloc(std::size_t(w) * h * 4));
    if (!bits) return nullptr;
    opaque = true;
    for (std::uint32_t y = 0; y < h; ++y) convertRow(rgba + std::size_t(y) * w * 4, bits + std::size_t(y) * w, w, true, opaque);
    return pictureOver(bits, w, h, opaque);
}

std::optional<std::uint32_t> oneColour(pixman_image_t* picture) {
    if (!picture) return std::nullopt;
    const int w = pixman_image_get_width(picture), h = pixman_image_get_height(picture);
    // Pixman gives the stride in bytes; divided by 4 it steps over 32-bit pixels.
    const int stride = pixman_image_get_stride(picture) / 4;
    const std::uint32_t* bits = pixman_image_get_data(picture);
    if (w == 0 || h == 0) return std::nullopt;
    // An opaque picture's unused top byte may hold anything.
    const std::uint32_t mask = pixman_image_get_format(picture) == PIXMAN_x8r8g8b8 ? 0x00FFFFFFu : 0xFFFFFFFFu;
    const std::uint32_t first = bits[0] & mask;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = bits + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < w; ++x)
            if ((row[x] & mask) != first) return std::nullopt;
    }
    // An opaque picture gets its alpha back, so a masked 0x00336699 is returned as 0xFF336699.
    return mask == 0xFFFFFFFFu ? first : first | 0xFF000000u;
}

// The pixel pointer is read before the unref, which may destroy the image. Only for pictures whose
// pixels came from malloc: a tinted copy's belong to pixman.
void freePicture(pixman_image_t* picture) {
    if (!picture) return;
    void* bits = pixman_image_get_data(picture);
    pixman_image_unref(picture);
    std::free(bits);
}

// The tint is widened to 16 bits by 257, which maps 255 to exactly 65535, so a full channel leaves
// the colour as it is.
pixman_image_t* tintedCopy(pixman_image_t* picture, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const int w = pixman_image_get_width(picture), h = pixman_image_get_height(picture);
    pixman_image_t* tinted = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, 0);
    if (!tinted) return nullptr;
    // Copied through a per-channel mask of the tint.
    pixman_color_t t{std::uint16_t(r * 257), std::uint16_t(g * 257), std::uint16_t(b * 257), 0xFFFF};
    pixman_image_t* tint = pixman_image_create_solid_fill(&t);
    // Makes each mask channel scale its own colour channel. Without it only the mask's alpha would
    // count, and as that is full, nothing would be tinted.
    pixman_image_set_component_alpha(tint, true);
    // The picture may still carry the transform of its last draw.
    pixman_image_set_transform(picture, nullptr);
    // The picture keeps this filter and the cleared transform afterwards, so a scaled draw has to
    // set its own again.
    pixman_image_set_filter(picture, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_SRC, picture, tint, tinted, 0, 0, 0, 0, 0, 0, w, h);
    pixman_image_unref(tint);
    return tinted;
}

// Uses the same three fields as the key's equality, so equal keys hash alike.
std::size_t TintedCopies::KeyHash::operator()(const Key& k) const {
    return std::hash<std::string>{}(k.name) ^ (std::hash<const void*>{}(k.picture) * 31) ^ (std::size_t(k.tint) * 1000003);
}

// The pointer is borrowed: a later call that overflows the limit, or clear(), unrefs it. Use it
// before asking for another copy, or take a reference.
pixman_image_t* TintedCopies::of(const std::string& name, pixman_image_t* picture, std::uint8_t r, std::uint8_t g,
                                 std::uint8_t b) {
    const std::size_t size = std::size_t(pixman_image_get_width(picture)) * pixman_image_get_height(picture) * 4;
    if (size > kLargest) return nullptr;
    // The tint packs into one number: 255, 128, 0 becomes 0xFF8000.
    Key key{name, picture, std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b};
    if (auto it = copies_.find(key); it != copies_.end()) return it->second;
    // Sixteen copies of the largest size, 65536 bytes each, fill the limit exactly, and the next
    // one empties the store first. A single copy then always fits, as kLargest is below kAll.
    if (bytes_ + size > kAll) clear();
    pixman_image_t* copy = tintedCopy(picture, r, g, b);
    if (!copy) return nullptr;
    copies_.emplace(std::move(key), copy);
    bytes_ += size;
    return copy;
}

void TintedCopies::clear() {
    for (auto& [key, copy] : copies_) pixman_image_unref(copy);
    copies_.clear();
    bytes_ = 0;
}

}  // namespace player
