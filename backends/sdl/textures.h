// Textures by catalogue image name, read from art/NAME.png on first use, or
// ahead of it on a worker thread (prefetch), so that a new scene's first
// frame finds its pictures decoded. Where the game has no thread of its own
// to spare (the browser), an ImageDecoder decodes them away from the frame
// and each frame copies a few rows of them into their textures (settle):
// SDL textures for an SDL renderer, premultiplied pixman images for drawing
// straight into a surface (renderer null), or pictures of a canvas the
// platform draws itself (Canvas2D). An image that is missing
// or cannot be decoded is reported once, naming the file, and drawn from then
// on as a magenta checker so the gap is plain to see.
//
//   Textures textures(renderer, assets / "art", [&](const std::string& m) { engine.log(Warning, m); });
//   SDL_Texture* t = textures.get("apple");      // never null
//   Textures images(nullptr, assets / "art", report);
//   pixman_image_t* i = images.image("apple");   // never null
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backends/sdl/canvas2d.h"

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

// Decodes pictures away from the game's own thread, for a platform that gives
// the game none to spare (the browser's own decoder, backends/web). Textures
// starts each decode, asks once a frame what finished and copies the pixels
// into its textures a few rows a frame.
class ImageDecoder {
public:
    struct Done {
        int ticket = 0;
        int width = 0, height = 0;
        bool opaque = false;   // every alpha is 255
        std::string error;     // why it could not be decoded; empty when it was
        bool missing = false;  // there is no such file (yet)
    };
    virtual ~ImageDecoder() = default;
    // Starts decoding the PNG `file`; its result comes back under `ticket`.
    virtual void start(int ticket, const std::filesystem::path& file) = 0;
    // The decodes finished since the last call, in any order.
    virtual std::vector<Done> finished() = 0;
    // RGBA rows [y, y + rows) of a finished picture, width * 4 bytes each.
    virtual void copyRows(int ticket, int y, int rows, unsigned char* into) = 0;
    // Lets go of a picture, finished or not (one still decoding is dropped when done).
    virtual void release(int ticket) = 0;
    // From now on decodes into pictures that a Canvas2D draws by ticket, not
    // rows to copy; false where it cannot. A finished picture is then let go
    // by the canvas (Canvas2D::release).
    virtual bool decodeIntoPictures() { return false; }
};

class Textures {
public:
    using Reporter = std::function<void(const std::string&)>;
    // Names of the images wanted from now on; worked out off the frame (it may read files).
    using Plan = std::function<std::vector<std::string>()>;
    // Opaque images are kept in `targetFormat` (the window's SDL_PIXELFORMAT_*)
    // so that drawing them is a plain copy; unknown (0) keeps them as ARGB.
    // With a `decoder` (an SDL renderer's textures only) images are read ahead
    // through it instead of a worker thread.
    Textures(SDL_Renderer* renderer, std::filesystem::path artDir, Reporter report, std::uint32_t targetFormat = 0,
             ImageDecoder* decoder = nullptr);
    // Pictures of `canvas`, decoded through `decoder` where it can make them.
    Textures(Canvas2D& canvas, std::filesystem::path artDir, Reporter report, ImageDecoder* decoder = nullptr);
    ~Textures();
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;

    // The browser build has no threads: there a plan is worked out at once
    // and images are read ahead through a decoder (or at their first use).
#ifdef __EMSCRIPTEN__
    static constexpr bool kHasWorker = false;
#else
    static constexpr bool kHasWorker = true;
#endif
    // What a frame copies into textures from the decoder at most: a quarter
    // of a full-screen backdrop, so a scene's art takes a few frames, none of
    // them long. A picture is drawn only once the whole of it is in.
    static constexpr std::size_t kUploadBytesPerFrame = 1280 * 180 * 4;
    // Decodes a frame starts at most (each reads its file and hands it over).
    static constexpr int kStartsPerFrame = 4;

    SDL_Texture* get(std::string_view name);
    pixman_image_t* image(std::string_view name);
    // A canvas's picture and its size (see Canvas2D).
    struct Picture {
        int id = 0, width = 0, height = 0;
    };
    Picture picture(std::string_view name);
    // The image mirrored left-right (h), top-bottom (v) or both: drawn the
    // right way round, a mirrored sprite takes pixman's fast scaling paths,
    // which a negative scale would miss. The copy is made at its first use,
    // and kept with the image; null for a placeholder: mirror it while drawing.
    pixman_image_t* mirrored(std::string_view name, bool h, bool v);
    // Every pixel of the image is opaque.
    bool opaque(std::string_view name);
    // The image's one premultiplied ARGB colour when all its pixels hold it.
    std::optional<std::uint32_t> oneColour(std::string_view name);
    bool isPlaceholder(std::string_view name) const;
    // Lets go of every texture (a new scene needs other pictures); they are
    // read again at their next use. A broken image is still reported only once.
    void clear();
    // Reads these images ahead of their first use, in this order. Through a
    // decoder, a file that is not there yet (the browser's packs bring it
    // later) is forgotten until a later call.
    void prefetch(const std::vector<std::string>& names);
    // As prefetch, for images wanted soon whether their files are there or
    // not: one that is missing now is reported and drawn as the placeholder.
    void require(const std::vector<std::string>& names);
    // Lets go of every image not named, read or being read; keeps the rest.
    void keepOnly(const std::unordered_set<std::string>& names);
    // Off the frame: works out the images wanted; once settle() has taken
    // the plan up, the rest are let go, then those not read yet are read, in
    // order. With nothing held (start-up) the reading starts at once.
    void plan(Plan wanted);
    // Takes up a finished plan: what it does not want is let go; takes in
    // what the decoder finished, a few rows a frame. Once a frame.
    void settle();
    // The frame's own time: the worker starts no piece of the work ahead (one
    // under way goes on) until resume(), so that it never takes the frame's
    // core. A window holds it while it draws and resumes it as it waits for
    // the next frame.
    void hold();
    void resume();
    // Other work ahead on the same worker, once no picture is waiting (a sound clip decoded).
    void later(std::function<void()> piece);
    // Every one of these images is in (read, or found broken), so drawing
    // them waits for nothing.
    bool ready(const std::vector<std::string>& names);
    // Plans, reads and letting go happen on the worker thread.
    bool worksOffThread() const { return threaded(); }
    // The most bytes of pictures one frame (from one settle() to the next)
    // has put into textures, decoded then or ahead: the browser test's probe.
    std::size_t mostTakenInAFrame() const { return mostTaken_; }
    // A frame that calls no settle() (one busy with a scene change) still counts afresh.
    void skipFrame() { takenThisFrame_ = 0; }
    // Waits until the work ahead is done (resuming the worker).
    void waitIdle();
    std::size_t loaded() const { return byName_.size(); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        pixman_image_t* image = nullptr;
        bool opaque = true;
        bool placeholder = false;
        std::optional<std::uint32_t> colour;  // see oneColour
        pixman_image_t* mirrors[3] = {};  // h, v, both
        Picture picture;  // on a Canvas2D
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
        enum class Kind { Read, LetGo, Plan, Other } kind;
        std::string name;
        Entry entry;  // LetGo
        Textures::Plan plan;
        bool readAtOnce = false;  // Plan: nothing was held to let go first
        std::function<void()> piece;  // Other
    };
    // A picture coming through the decoder: decoding, then taken in row by row.
    struct Arriving {
        int ticket = 0;  // 0: not started yet
        std::optional<ImageDecoder::Done> done;
        Entry entry;            // its texture, once it has one
        int rows = 0;           // rows copied in
        bool required = false;  // a missing file is reported, not forgotten
    };
    // Work goes to the worker thread (not to a decoder, and not in the browser).
    bool threaded() const { return kHasWorker && !decoder_; }
    Entry& entry(std::string_view name);
    Decoded decode(const std::string& name) const;
    Entry upload(const Pixels& pixels) const;
    // The first `budget` bytes still to come of a decoded picture; true once it is whole.
    bool takeIn(const std::string& name, Arriving& a, std::size_t& budget);
    Entry placeholderFor(const std::string& name, const std::string& error);
    void countTaken(std::size_t bytes) { mostTaken_ = std::max(mostTaken_, takenThisFrame_ += bytes); }
    void dropArriving(Arriving& a);
    void startDecoding(const std::string& name, bool required);
    void release(Entry& e);
    // With the lock held.
    void queue(Job job);
    bool queuedRead(const std::string& name) const;
    void letGo(Entry e);
    void dropUnwanted(const std::unordered_set<std::string>& names);
    void run(Job& job, std::unique_lock<std::mutex>& lock);
    void work();

    SDL_Renderer* renderer_;
    Canvas2D* page_ = nullptr;
    [[maybe_unused]] std::uint32_t opaqueFormat_;  // the browser keeps every image as RGBA
    std::filesystem::path artDir_;
    Reporter report_;
    std::optional<Entry> placeholder_;
    std::unordered_map<std::string, Entry> byName_;
    std::unordered_set<std::string> reported_;
    ImageDecoder* decoder_;
    mutable int nextTicket_ = 1;  // the decoder's tickets and the canvas's pictures (no worker there)
    std::unordered_map<std::string, Arriving> arriving_;
    std::deque<std::string> arrivingOrder_;  // as asked for: the scene coming first
    std::unique_ptr<unsigned char[]> rows_;  // the rows on their way into a texture
    std::size_t rowsSize_ = 0;
    std::size_t takenThisFrame_ = 0;
    std::size_t mostTaken_ = 0;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;          // waiting for the worker
    std::string busy_;               // being read by the worker
    std::unordered_map<std::string, Decoded> decoded_;
    std::optional<std::vector<std::string>> planned_;  // a finished plan's images
    bool running_ = false;  // the worker is on a job
    bool holding_ = false;  // the frame is being drawn: no new job
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace player
