// The browser's own audio decoding (backends/web/sounds.js), lent to the
// player so that no frame decodes a clip: the game reads the file, the
// browser decodes it away from the page's thread, and the sound player takes
// the samples in once they are there.
//
//   web::BrowserSounds sounds;
//   player::Player p(start, {.sounds = &sounds});
#pragma once

#include <filesystem>
#include <unordered_map>
#include <vector>

#include "engine/audio/sound_player.h"

namespace web {

class BrowserSounds : public engine::ClipDecoder {
public:
    void start(int ticket, const std::filesystem::path& file) override;
    std::vector<Done> finished() override;
    std::vector<float> take(int ticket) override;
    void release(int ticket) override;

private:
    std::vector<Done> unread_;                    // files that could not be read, reported with the next finished()
    std::unordered_map<int, std::size_t> sizes_;  // of the finished decodes
};

}  // namespace web
