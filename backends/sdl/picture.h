// The desktop painter's pictures: pixman images of premultiplied colour,
// x8r8g8b8 when every pixel is opaque, else a8r8g8b8. A PNG file's bytes are
// decoded row by row straight into one: only the picture and one row are held
// while it decodes (a whole-image decoder holds the inflated file and its
// pixels beside the picture, several megabytes for a backdrop).
//
//   bool opaque = false;
//   std::string why;
//   pixman_image_t* picture = decodePicture(engine::readFile(path), opaque, why);
//   if (!picture) report(path, why);           // "cannot decode it (...)"
//   ...
//   freePicture(picture);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <pixman.h>

namespace player {

// The picture of a PNG file (`opaque` set when every pixel is); null with
// `error` set when the bytes are not a PNG the game can draw. The pixels are
// the picture's own: free with freePicture.
pixman_image_t* decodePicture(std::string_view png, bool& opaque, std::string& error);

// The picture of `width` x `height` RGBA bytes, rows packed; null when out of memory.
pixman_image_t* pictureOf(const unsigned char* rgba, int width, int height, bool& opaque);

// The picture's one premultiplied colour when every pixel holds it (a veil
// over the screen, a plain panel): such a picture is painted as a box.
std::optional<std::uint32_t> oneColour(pixman_image_t* picture);

void freePicture(pixman_image_t* picture);

// The picture with each colour channel multiplied by r, g and b (0-255): its
// own pixels, to unref. Null when out of memory.
pixman_image_t* tintedCopy(pixman_image_t* picture, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Tinted copies drawn lately, kept: a burst of stars draws a few tints of
// one picture in every frame for a second or two, each a copy made afresh.
// A picture is known by its name and image (an image freed and another made
// at its address under the same name is the same file). Small pictures only,
// a few hundred kilobytes in all; forgotten at once when full, and at clear().
class TintedCopies {
public:
    TintedCopies() = default;
    TintedCopies(const TintedCopies&) = delete;
    TintedCopies& operator=(const TintedCopies&) = delete;
    ~TintedCopies() { clear(); }

    // The copy, kept here; null where it is not kept (make one with tintedCopy).
    pixman_image_t* of(const std::string& name, pixman_image_t* picture, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void clear();

private:
    static constexpr std::size_t kLargest = 128 * 128 * 4, kAll = 1024 * 1024;
    struct Key {
        std::string name;
        const pixman_image_t* picture;
        std::uint32_t tint;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    std::unordered_map<Key, pixman_image_t*, KeyHash> copies_;
    std::size_t bytes_ = 0;
};

}  // namespace player
