/*
 * Decodes each file once and shares the clip between threads: an entry marked busy under the mutex
 * keeps a second thread from starting the same decode.
 */
#include "backends/sdl/clip_shelf.h"

namespace player {

void ClipShelf::decode(const std::filesystem::path& file, std::unique_lock<std::mutex>& lock) {
    byFile_[file].busy = true;
    lock.unlock();
    std::shared_ptr<const engine::SoundClip> clip;
    std::optional<std::string> error;
    try {
        clip = std::make_shared<const engine::SoundClip>(engine::decodeClip(file));
    } catch (const engine::SoundClipError& e) {
        error = e.what();
    }
    lock.lock();
    // A failure is kept like a clip, so each later take() throws it again without decoding.
    byFile_[file] = {false, std::move(clip), std::move(error)};
    done_.notify_all();
}

void ClipShelf::decodeAhead(const std::filesystem::path& file) {
    std::unique_lock lock(mutex_);
    if (!byFile_.contains(file)) decode(file, lock);
}

std::shared_ptr<const engine::SoundClip> ClipShelf::take(const std::filesystem::path& file) {
    std::unique_lock lock(mutex_);
    if (!byFile_.contains(file)) decode(file, lock);
    // Returns at once after this thread's own decode.
    done_.wait(lock, [&] { return !byFile_[file].busy; });
    const Shelved& s = byFile_[file];
    if (s.error) throw engine::SoundClipError(*s.error);
    return s.clip;
}

}  // namespace player
