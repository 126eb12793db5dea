// The browser's own PNG decoding (backends/web/images.js, in a Web Worker),
// lent to the player so that no frame decodes a picture: the game reads the
// file, the worker decodes it, and the textures take it in a few rows a frame.
//
//   web::BrowserImages images;
//   player::Player p(start, {.images = &images});
#pragma once

#include <filesystem>
#include <vector>

#include "backends/sdl/textures.h"

namespace web {

class BrowserImages : public player::ImageDecoder {
public:
    // A file that cannot be read is reported back as an error, worded as the desktop words it.
    void start(int ticket, const std::filesystem::path& file) override;
    std::vector<Done> finished() override;
    void copyRows(int ticket, int y, int rows, unsigned char* into) override;
    void release(int ticket) override;
    // ImageBitmaps for the page's 2D canvas (backends/web/canvas.h).
    bool decodeIntoPictures() override;

private:
    std::vector<Done> unread_;  // files that could not be read, reported with the next finished()
};

}  // namespace web
