/*
 * Reads picture files and hands their bytes to JavaScript for decoding, with a ticket to tell the
 * jobs apart. start() returns no result; finished() later collects what is done, failures
 * included. The pixels are then copied out some rows at a time under the same ticket.
 */
#include "backends/web/images.h"

#include <string>

#include "engine/data/files.h"

// backends/web/images.js
extern "C" {
void jf_images_start(int ticket, const char* bytes, int size, const char* path);
int jf_images_next(int* info);
void jf_images_error(char* into, int size);
void jf_images_rows(int ticket, int y, int rows, unsigned char* into);
void jf_images_release(int ticket);
int jf_images_as_pictures();
}

namespace web {

void BrowserImages::start(int ticket, const std::filesystem::path& file) {
    std::string bytes;
    try {
        bytes = engine::readFile(file);
    } catch (const engine::FileError& e) {
        std::error_code error;
        // Kept for the next finished(), so a read failure arrives the same way as a decoding
        // failure. The last value marks a missing file; a failed check counts as missing too.
        unread_.push_back({ticket, 0, 0, false, e.reason, !std::filesystem::exists(file, error)});
        return;
    }
    // The bytes are freed when start() returns, so the pointer holds only during this call.
    jf_images_start(ticket, bytes.data(), int(bytes.size()), file.string().c_str());
}

std::vector<player::ImageDecoder::Done> BrowserImages::finished() {
    std::vector<Done> out = std::move(unread_);
    // A moved-from vector has no promised contents, so it is emptied explicitly.
    unread_.clear();
    int info[4];
    for (int got; (got = jf_images_next(info)) != 0;) {
        Done d{info[0], info[1], info[2], info[3] != 0, {}};
        // 0 ends the loop and 2 marks a failure, whose text is fetched before the next result is
        // asked for.
        if (got == 2) {
            char why[256];
            jf_images_error(why, sizeof why);
            d.error = why;
        }
        out.push_back(std::move(d));
    }
    return out;
}

void BrowserImages::copyRows(int ticket, int y, int rows, unsigned char* into) { jf_images_rows(ticket, y, rows, into); }

void BrowserImages::release(int ticket) { jf_images_release(ticket); }

bool BrowserImages::decodeIntoPictures() { return jf_images_as_pictures() != 0; }

}  // namespace web
