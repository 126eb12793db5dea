// Textures by catalogue image name, read from art/NAME.png on first use, or
// ahead of it on a worker thread (prefetch), so that a new scene's first
// frame finds its pictures decoded:
// SDL textures for an SDL renderer, or premultiplied pixman images for
// drawing straight into a surface (renderer null). An image that is missing
// or cannot be decoded is reported once, naming the file, and drawn from then
// on as a magenta checker so the gap is plain to see.
//
//   Textures textures(renderer, assets / "art", [&](const std::string& m) { engine.log(Warning, m); });
//   SDL_Texture* t = textures.get("apple");      // never null
//   Textures images(nullptr, assets / "art", report);
//   pixman_image_t* i = images.image("apple");   // never null
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef union pixman_image pixman_image_t;

namespace player {

// Decoded RGBA pixels, rows top to bottom.
struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    bool opaque = true;  // every alpha is 255: drawn without blending
};

// Reads a PNG; on failure returns nothing and sets `error` to the reason.
std::optional<Pixels> readImage(const std::filesystem::path& file, std::string& error);

// The placeholder: 8x8 cells of magenta and black.
Pixels checker(int cells = 8);

class Textures {
public:
    using Reporter = std::function<void(const std::string&)>;
    // Opaque images are kept in `targetFormat` (the window's SDL_PIXELFORMAT_*)
    // so that drawing them is a plain copy; unknown (0) keeps them as ARGB.
    Textures(SDL_Renderer* renderer, std::filesystem::path artDir, Reporter report, std::uint32_t targetFormat = 0);
    ~Textures();
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;

    SDL_Texture* get(std::string_view name);
    pixman_image_t* image(std::string_view name);
    // The image mirrored left-right (h), top-bottom (v) or both, made on first
    // use and kept with it: drawn the right way round, a mirrored sprite takes
    // pixman's fast scaling paths, which a negative scale would miss. Null
    // for a placeholder or when no copy can be made: mirror it while drawing.
    pixman_image_t* mirrored(std::string_view name, bool h, bool v);
    // Every pixel of the image is opaque.
    bool opaque(std::string_view name);
    bool isPlaceholder(std::string_view name) const;
    // Lets go of every texture (a new scene needs other pictures); they are
    // read again at their next use. A broken image is still reported only once.
    void clear();
    // Reads these images on the worker thread, in this order, ahead of their first use.
    void prefetch(const std::vector<std::string>& names);
    // Lets go of every image not named, read or being read; keeps the rest.
    void keepOnly(const std::unordered_set<std::string>& names);
    std::size_t loaded() const { return byName_.size(); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        pixman_image_t* image = nullptr;
        bool opaque = true;
        bool placeholder = false;
        pixman_image_t* mirrors[3] = {};  // h, v, both
    };
    // What the worker hands over: pixels for an SDL renderer to upload on
    // its own thread, or the finished image when painting.
    struct Decoded {
        std::optional<Pixels> pixels;
        Entry entry;
        std::string error;
    };
    Entry& entry(std::string_view name);
    Decoded decode(const std::string& name) const;
    Entry upload(const Pixels& pixels) const;
    void release(Entry& e);
    void work();

    SDL_Renderer* renderer_;
    std::uint32_t opaqueFormat_;
    std::filesystem::path artDir_;
    Reporter report_;
    std::optional<Entry> placeholder_;
    std::unordered_map<std::string, Entry> byName_;
    std::unordered_set<std::string> reported_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;  // waiting for the worker
    std::string busy_;               // being read by the worker
    std::unordered_map<std::string, Decoded> decoded_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace player
