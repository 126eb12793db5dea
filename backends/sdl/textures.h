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
    // Names of the images wanted from now on; worked out off the frame (it may read files).
    using Plan = std::function<std::vector<std::string>()>;
    // Opaque images are kept in `targetFormat` (the window's SDL_PIXELFORMAT_*)
    // so that drawing them is a plain copy; unknown (0) keeps them as ARGB.
    Textures(SDL_Renderer* renderer, std::filesystem::path artDir, Reporter report, std::uint32_t targetFormat = 0);
    ~Textures();
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;

    // The browser build has no threads: there a plan is worked out at once
    // and images are read at their first use. The work ahead is queued in
    // small pieces (Job), so a build without the worker could take one a frame.
#ifdef __EMSCRIPTEN__
    static constexpr bool kHasWorker = false;
#else
    static constexpr bool kHasWorker = true;
#endif

    SDL_Texture* get(std::string_view name);
    pixman_image_t* image(std::string_view name);
    // The image mirrored left-right (h), top-bottom (v) or both: drawn the
    // right way round, a mirrored sprite takes pixman's fast scaling paths,
    // which a negative scale would miss. The copy is made ahead, off the
    // frame; null until it is there (and for a placeholder): mirror it while drawing.
    pixman_image_t* mirrored(std::string_view name, bool h, bool v);
    // Every pixel of the image is opaque.
    bool opaque(std::string_view name);
    bool isPlaceholder(std::string_view name) const;
    // Lets go of every texture (a new scene needs other pictures); they are
    // read again at their next use. A broken image is still reported only once.
    void clear();
    // Reads these images ahead of their first use, in this order.
    void prefetch(const std::vector<std::string>& names);
    // Lets go of every image not named, read or being read; keeps the rest.
    void keepOnly(const std::unordered_set<std::string>& names);
    // Off the frame: works out the images wanted; once settle() has taken
    // the plan up, the rest are let go, then those not read yet are read, in
    // order. With nothing held (start-up) the reading starts at once.
    void plan(Plan wanted);
    // Takes up a finished plan: what it does not want is let go. Cheap; once a frame.
    void settle();
    // The frame's own time: the worker starts no piece of the work ahead (one
    // under way goes on) until resume(), so that it never takes the frame's
    // core. A window holds it while it draws and resumes it as it waits for
    // the next frame.
    void hold();
    void resume();
    // Other work ahead on the same worker, once no picture is waiting (a sound clip decoded).
    void later(std::function<void()> piece);
    // Waits until the work ahead is done (resuming the worker).
    void waitIdle();
    // The image is read (or was found broken): drawing it waits for nothing.
    bool held(const std::string& name);
    std::size_t loaded() const { return byName_.size(); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        pixman_image_t* image = nullptr;
        bool opaque = true;
        bool placeholder = false;
        pixman_image_t* mirrors[3] = {};  // h, v, both
        bool mirrorAsked[3] = {};
    };
    // What the worker hands over: pixels for an SDL renderer to upload on
    // its own thread, or the finished image when painting.
    struct Decoded {
        std::optional<Pixels> pixels;
        Entry entry;
        std::string error;
    };
    // One piece of the work ahead.
    struct Job {
        enum class Kind { Read, Mirror, LetGo, Plan, Other } kind;
        std::string name;
        int mirror = 0;                    // Mirror: which (see Entry::mirrors)
        pixman_image_t* source = nullptr;  // Mirror: the image copied
        Entry entry;                       // LetGo
        Textures::Plan plan;
        bool readAtOnce = false;  // Plan: nothing was held to let go first
        std::function<void()> piece;  // Other
    };
    Entry& entry(std::string_view name);
    Decoded decode(const std::string& name) const;
    Entry upload(const Pixels& pixels) const;
    void release(Entry& e);
    // With the lock held.
    void queue(Job job);
    bool queuedRead(const std::string& name) const;
    void letGo(Entry e);
    void dropUnwanted(const std::unordered_set<std::string>& names);
    void run(Job& job, std::unique_lock<std::mutex>& lock);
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
    std::deque<Job> queue_;          // waiting for the worker
    std::string busy_;               // being read by the worker
    std::unordered_map<std::string, Decoded> decoded_;
    std::unordered_map<std::string, pixman_image_t*> mirrorsMade_;  // name + '/' + which
    std::optional<std::vector<std::string>> planned_;               // a finished plan's images
    bool running_ = false;  // the worker is on a job
    bool holding_ = false;  // the frame is being drawn: no new job
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace player
