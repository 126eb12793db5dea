/*
 * Reads sound files and has JavaScript decode them, each under a ticket. finished() reports the
 * results and notes how many samples each ticket has; take() needs that number to size its buffer,
 * so it must come after the finished() that reported the ticket. Files that could not be read
 * never reach JavaScript and wait in unread_ for the next finished().
 */
#include "backends/web/sounds.h"

#include <memory>
#include <string>

#include "engine/audio/clip.h"
#include "engine/data/files.h"

// backends/web/sounds.js
extern "C" {
void jf_sounds_start(int ticket, const char* bytes, int size, int rate);
int jf_sounds_next(int* info);
void jf_sounds_error(char* into, int size);
void jf_sounds_take(int ticket, float* into);
void jf_sounds_release(int ticket);
}

namespace web {

void BrowserSounds::start(int ticket, const std::filesystem::path& file) {
    std::string bytes;
    try {
        bytes = engine::readFile(file);
    } catch (const engine::FileError& e) {
        std::error_code error;
        // Zero samples and a reason; the last value is true when the file does not exist or cannot
        // be checked.
        unread_.push_back({ticket, 0, e.reason, !std::filesystem::exists(file, error)});
        return;
    }
    jf_sounds_start(ticket, bytes.data(), int(bytes.size()), engine::kMixRate);
}

std::vector<engine::ClipDecoder::Done> BrowserSounds::finished() {
    std::vector<Done> out = std::move(unread_);
    unread_.clear();
    int info[2];
    for (int got; (got = jf_sounds_next(info)) != 0;) {
        Done d{info[0], std::size_t(info[1]), {}};
        // Noted for failed decodes as well; the entry stays until take() or release() erases it.
        sizes_[d.ticket] = d.samples;
        if (got == 2) {
            char why[256];
            jf_sounds_error(why, sizeof why);
            d.error = why;
        }
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<float> BrowserSounds::take(int ticket) {
    std::size_t n = sizes_[ticket];
    // The size is forgotten here, so a ticket can be taken only once.
    sizes_.erase(ticket);
    // Copied into a block of its own, then into the clip as one copy: a
    // vector sized first would be cleared a sample at a time in this build.
    std::unique_ptr<float[]> samples(new float[n]);
    jf_sounds_take(ticket, samples.get());
    return std::vector<float>(samples.get(), samples.get() + n);
}

void BrowserSounds::release(int ticket) {
    // Drops the size of a sound that was never taken; after take() there is nothing left to erase.
    sizes_.erase(ticket);
    jf_sounds_release(ticket);
}

}  // namespace web
