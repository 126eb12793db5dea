// The asset catalogue: every image (size in world units, pivot) and every
// sound clip the scenes may name, with the clip's file, its category and the
// gain that brings it to the game's reference loudness. Read from
// art/catalogue.json and audio/sounds.json of the built assets; a source
// assets folder without them is scanned instead (SVG sizes and pivots, sound
// recipes by file name, their folder naming the category). The scene loader
// rejects names not listed here.
//
//   const engine::Catalogue& catalogue = engine.catalogue();
//   if (const engine::ImageInfo* jar = catalogue.image("jar")) size = jar->size;
//   if (const engine::SoundInfo* clink = catalogue.sound("jarClink")) file = clink->file;
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/media/sound.h"
#include "engine/media/sprite.h"

namespace engine {

struct SoundInfo {
    std::string file;                                 // in the audio folder
    SoundCategory category = SoundCategory::Effects;
    float gainDb = 0;                                 // brings the clip to the reference loudness
};

class Catalogue {
public:
    // Throws std::runtime_error naming the file and the entry at fault.
    static Catalogue load(const std::filesystem::path& assetsDir);

    const ImageInfo* image(std::string_view name) const;
    bool hasSound(std::string_view name) const;
    const SoundInfo* sound(std::string_view name) const;
    const std::map<std::string, ImageInfo, std::less<>>& images() const { return images_; }
    const std::map<std::string, SoundInfo, std::less<>>& sounds() const { return sounds_; }

    void addImage(ImageInfo info) { images_[info.name] = info; }
    void addSound(std::string name, SoundInfo info) { sounds_[std::move(name)] = std::move(info); }

private:
    std::map<std::string, ImageInfo, std::less<>> images_;
    std::map<std::string, SoundInfo, std::less<>> sounds_;  // clip name (or alias) -> its file and mix
};

}  // namespace engine
