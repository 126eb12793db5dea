// Sound clips decoded ahead of their first play, each once: the read-ahead
// worker decodes them between frames, and the frame that first plays one
// takes it from here, waits for the decode under way, or decodes it itself
// when none has begun. Clips are kept for the whole run, so the sound's
// memory is the same in every game played.
//
//   auto shelf = std::make_shared<ClipShelf>();
//   textures.later([shelf, file] { shelf->decodeAhead(file); });            // on the worker
//   sound.setClipSource([shelf](const auto& file) { return shelf->take(file); });
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/audio/clip.h"

namespace player {

class ClipShelf {
public:
    // Decodes `file` unless it is decoded or being decoded already.
    void decodeAhead(const std::filesystem::path& file);
    // The clip of `file`; throws engine::SoundClipError as engine::decodeClip does.
    std::shared_ptr<const engine::SoundClip> take(const std::filesystem::path& file);

private:
    struct Shelved {
        bool busy = false;
        std::shared_ptr<const engine::SoundClip> clip;
        std::optional<std::string> error;
    };
    // Decodes `file` with the lock let go meanwhile; a take() of it waits for it.
    void decode(const std::filesystem::path& file, std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable done_;
    std::map<std::filesystem::path, Shelved> byFile_;
};

}  // namespace player
