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

#include <string>
#include <string_view>

#include <pixman.h>

namespace player {

// The picture of a PNG file (`opaque` set when every pixel is); null with
// `error` set when the bytes are not a PNG the game can draw. The pixels are
// the picture's own: free with freePicture.
pixman_image_t* decodePicture(std::string_view png, bool& opaque, std::string& error);

// The picture of `width` x `height` RGBA bytes, rows packed; null when out of memory.
pixman_image_t* pictureOf(const unsigned char* rgba, int width, int height, bool& opaque);

void freePicture(pixman_image_t* picture);

}  // namespace player
