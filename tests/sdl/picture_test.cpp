// The painter's pictures decoded from PNG files: the same pixels as a
// whole-image decoder gives, premultiplied, in whatever form the file takes,
// and a clear error for what is not a picture.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "backends/sdl/picture.h"

namespace {

using player::decodePicture;
using player::freePicture;

// Checks the decoder and the helpers around it by building PNG bytes in memory, decoding them and
// comparing whole pixel words with a reference worked out separately through stb_image. The same
// generated pixels also feed pictures made straight from RGBA bytes, so the two routes can be
// compared with each other. Later tests cover refused input, the search for a single colour and
// the cache of tinted copies. Pictures are released with freePicture, and the cache is gone before
// the pictures it was asked about are freed.
std::string png(int w, int h, int channels, const std::vector<unsigned char>& pixels) {
    std::string out;
    // The lambda captures nothing so that it can convert to stb's C callback; the string reaches
    // it through the context pointer. Appending keeps the result right even if the bytes come in
    // several pieces.
    stbi_write_png_to_func([](void* to, void* data, int size) { static_cast<std::string*>(to)->append(static_cast<char*>(data), std::size_t(size)); },
                           &out, w, h, channels, pixels.data(), w * channels);
    return out;
}

// What the picture of `file` must hold: stb_image's RGBA, premultiplied as pixman blends.
std::vector<std::uint32_t> expected(const std::string& file, bool& opaque) {
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds, so grey and RGB files come back with
    // alpha 255. A failed load gives null: the loop is skipped and the result stays empty.
    unsigned char* rgba = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()), int(file.size()), &w, &h, &n, 4);
    std::vector<std::uint32_t> out;
    opaque = true;
    for (int i = 0; rgba && i < w * h; ++i) {
        const unsigned char* p = rgba + i * 4;
        unsigned a = p[3];
        // Adding 127 rounds to nearest instead of down: colour 200 at alpha 128 gives 25727 / 255
        // = 100, and 100 gives 12927 / 255 = 50.
        auto mul = [a](unsigned c) { return (c * a + 127) / 255; };
        out.push_back(a << 24 | mul(p[0]) << 16 | mul(p[1]) << 8 | mul(p[2]));
        opaque = opaque && a == 255;
    }
    stbi_image_free(rgba);
    return out;
}

std::vector<unsigned char> gradient(int w, int h, int channels, bool translucent) {
    std::vector<unsigned char> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                // Alpha is the last channel of two or four. The translucent pattern starts at 0 in
                // the top left corner and is 37 one pixel to the right; colours past 255 wrap, as
                // 240 + 68 + 120 = 428 becomes 172.
                bool alpha = (channels == 2 && c == 1) || (channels == 4 && c == 3);
                out.push_back(alpha ? (translucent ? std::uint8_t((x * 37 + y * 91) % 256) : 255)
                                    : std::uint8_t(x * 40 + y * 17 + c * 60));
            }
    return out;
}

// 5 x 3, RGBA, Adam7-interlaced (made by a few lines of Python: the game's tools write none).
const std::string kInterlaced = [] {
    const unsigned char bytes[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x05, 0x00, 0x00, 0x00, 0x03, 0x08, 0x06, 0x00, 0x00, 0x01, 0x2c, 0x31, 0xf5, 0x6e, 0x00, 0x00, 0x00,
        0x4e, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x01, 0x43, 0x00, 0xbc, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00,
        0xf0, 0x00, 0x37, 0x48, 0x00, 0x78, 0x00, 0x9b, 0x24, 0x00, 0x00, 0xc8, 0xff, 0xb6, 0x78, 0xc8, 0x9b, 0xda,
        0xf0, 0xc8, 0x37, 0xff, 0x00, 0x3c, 0x00, 0xcd, 0x12, 0xb4, 0x00, 0x69, 0x36, 0x00, 0x3c, 0xc8, 0xcd, 0xc8,
        0xb4, 0xc8, 0x69, 0xec, 0x00, 0x00, 0x64, 0xff, 0x5b, 0x3c, 0x64, 0xcd, 0x6d, 0x78, 0x64, 0x9b, 0x7f, 0xb4,
        0x64, 0x69, 0x91, 0xf0, 0x64, 0x37, 0xa3, 0x85, 0x77, 0x1d, 0x6c, 0xee, 0x4a, 0x1c, 0x16, 0x00, 0x00, 0x00,
        0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The length is passed because the data has zero bytes, and a string built from the pointer
    // alone would end at the first.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}();

TEST(Picture, HoldsTheFilesPixelsPremultipliedWhateverItsForm) {
    struct Case {
        const char* form;
        std::string file;
    };
    const Case cases[] = {
        {"RGB", png(7, 5, 3, gradient(7, 5, 3, false))},
        {"grey", png(7, 5, 1, gradient(7, 5, 1, false))},
        {"grey and alpha", png(7, 5, 2, gradient(7, 5, 2, true))},
        {"RGBA, every pixel opaque", png(7, 5, 4, gradient(7, 5, 4, false))},
        {"RGBA, translucent", png(7, 5, 4, gradient(7, 5, 4, true))},
        {"RGBA, interlaced", kInterlaced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        bool opaque = false, wantOpaque = false;
        std::string error;
        pixman_image_t* picture = decodePicture(c.file, opaque, error);
        ASSERT_NE(picture, nullptr) << error;
        std::vector<std::uint32_t> want = expected(c.file, wantOpaque);
        EXPECT_EQ(opaque, wantOpaque);
        // The format follows the pixels, not the file's channel count: an RGBA file whose alpha is
        // 255 throughout must still become x8r8g8b8.
        EXPECT_EQ(pixman_image_get_format(picture), wantOpaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8);
        int w = pixman_image_get_width(picture), h = pixman_image_get_height(picture);
        // Must stop the test on a mismatch, since the next lines read want.size() words from the
        // picture. An empty reference from a failed stb load is caught here too.
        ASSERT_EQ(std::size_t(w) * std::size_t(h), want.size());
        const std::uint32_t* bits = pixman_image_get_data(picture);
        // Whole words are compared, so an opaque picture must hold 0xFF in its unused top byte,
        // and its rows must follow one another without padding.
        EXPECT_EQ(std::vector<std::uint32_t>(bits, bits + want.size()), want);
        freePicture(picture);
    }
}

TEST(Picture, WhatIsNotAPictureIsRefusedWithItsReason) {
    std::string whole = png(16, 16, 4, gradient(16, 16, 4, true));
    const std::pair<const char*, std::string> cases[] = {
        {"not a picture", "not a picture"},
        {"empty", ""},
        {"cut short", whole.substr(0, whole.size() / 2)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        bool opaque = false;
        std::string error;
        EXPECT_EQ(decodePicture(bytes, opaque, error), nullptr);
        // Searching backwards from position 0 can match only at the very start, so 0 means the
        // message begins with this prefix.
        EXPECT_EQ(error.rfind("cannot decode it (", 0), 0u) << error;
        // Longer than the message with empty brackets, so some reason must stand between them.
        EXPECT_GT(error.size(), std::string("cannot decode it ()").size()) << error;
    }
}

TEST(Picture, MadeFromRgbaBytesAsADecodedOneIs) {
    std::vector<unsigned char> rgba = gradient(7, 5, 4, true);
    // Starts true so that the later check for false proves pictureOf wrote the flag.
    bool opaque = true, decodedOpaque = true;
    std::string error;
    pixman_image_t* made = player::pictureOf(rgba.data(), 7, 5, opaque);
    pixman_image_t* decoded = decodePicture(png(7, 5, 4, rgba), decodedOpaque, error);
    ASSERT_TRUE(made && decoded) << error;
    EXPECT_FALSE(opaque);
    EXPECT_EQ(std::vector<std::uint32_t>(pixman_image_get_data(made), pixman_image_get_data(made) + 35),
              std::vector<std::uint32_t>(pixman_image_get_data(decoded), pixman_image_get_data(decoded) + 35));
    freePicture(made);
    freePicture(decoded);
}

// One colour is found only where every pixel holds it (an opaque picture's unused byte aside).
TEST(Picture, OneColourOnlyWhereEveryPixelHoldsIt) {
    struct Case {
        const char* name;
        std::vector<unsigned char> rgba;  // 3x2
        std::optional<std::uint32_t> colour;
    };
    // Repeats one RGBA pixel six times, giving the 24 bytes of a 3x2 picture.
    auto plain = [](std::vector<unsigned char> px) {
        std::vector<unsigned char> out;
        for (int i = 0; i < 6; ++i) out.insert(out.end(), px.begin(), px.end());
        return out;
    };
    std::vector<unsigned char> lastDiffers = plain({10, 20, 30, 255});
    // Byte 22 is the blue of the sixth and last pixel (5 * 4 + 2), so a search that stops early
    // would miss it.
    lastDiffers[22] = 31;
    // Colours are expected premultiplied: 200, 100, 0 at alpha 128 become 0x64, 0x32, 0. The clear
    // case yields a colour whose value is 0, which is distinct from finding none.
    const Case cases[] = {
        {"opaque", plain({10, 20, 30, 255}), 0xFF0A141Eu},
        {"translucent, premultiplied", plain({200, 100, 0, 128}), 0x80643200u},
        {"clear", plain({0, 0, 0, 0}), 0x00000000u},
        {"its last pixel differs", lastDiffers, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool opaque = false;
        pixman_image_t* picture = player::pictureOf(c.rgba.data(), 3, 2, opaque);
        ASSERT_TRUE(picture);
        EXPECT_EQ(player::oneColour(picture), c.colour);
        freePicture(picture);
    }
}

// A tinted copy is kept for its picture and tint; another picture under the
// same name, another tint, or a picture too big to keep is not served from it.
TEST(Picture, TintedCopiesKeptByPictureAndTint) {
    // White makes the result of a tint the tint itself. The first two pictures have equal pixels,
    // so only their identity can tell them apart.
    std::vector<unsigned char> white(4 * 4 * 4, 255), big(200 * 200 * 4, 255);
    bool opaque = false;
    pixman_image_t* a = player::pictureOf(white.data(), 4, 4, opaque);
    pixman_image_t* b = player::pictureOf(white.data(), 4, 4, opaque);
    pixman_image_t* large = player::pictureOf(big.data(), 200, 200, opaque);
    ASSERT_TRUE(a && b && large);
    {
        // The inner block ends the cache's life while its source pictures still exist.
        player::TintedCopies tints;
        pixman_image_t* red = tints.of("star", a, 255, 0, 0);
        ASSERT_TRUE(red);
        EXPECT_EQ(pixman_image_get_data(red)[5], 0xFFFF0000u);
        // The same pointer coming back shows the copy was reused, not made again.
        EXPECT_EQ(tints.of("star", a, 255, 0, 0), red);
        pixman_image_t* blue = tints.of("star", a, 0, 0, 255);
        ASSERT_TRUE(blue);
        EXPECT_NE(blue, red);
        EXPECT_EQ(pixman_image_get_data(blue)[5], 0xFF0000FFu);
        EXPECT_NE(tints.of("star", b, 255, 0, 0), red);
        EXPECT_NE(tints.of("spark", a, 255, 0, 0), red);
        // Null tells the caller that nothing was kept; tintedCopy below still tints a picture of
        // this size.
        EXPECT_EQ(tints.of("backdrop", large, 255, 0, 0), nullptr);
        pixman_image_t* made = player::tintedCopy(large, 0, 255, 0);
        ASSERT_TRUE(made);
        EXPECT_EQ(pixman_image_get_data(made)[200 * 100 + 50], 0xFF00FF00u);
        // This copy belongs to the caller, unlike those from the cache, which are not released
        // here.
        pixman_image_unref(made);
    }
    for (pixman_image_t* p : {a, b, large}) freePicture(p);
}

}  // namespace
