/*
 * Turns image names into drawable pictures, kept by name in one of three forms: SDL textures,
 * pixman images or pictures of a canvas. A request goes through entry(), which takes what was read
 * ahead or else reads the file on the spot, and gives a shared placeholder where that fails.
 * Reading ahead runs as queued jobs on a worker thread, or through an ImageDecoder. The mutex
 * guards the queue, the worker's results and its flags, while the map of finished pictures belongs
 * to the calling thread. Without settle() a worker's finished plan is not taken up and no decoder
 * is started.
 */
#include "backends/sdl/textures.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <SDL.h>
// The browser draws through WebGL only; pixman images are the desktop's.
#ifndef __EMSCRIPTEN__
#include <pixman.h>

#include "backends/sdl/picture.h"
#endif
#include <stb/stb_image.h>

#include "engine/data/files.h"

namespace player {

namespace {

// A picture file's bytes; none, with `error` set, when it cannot be read.
std::optional<std::string> fileBytes(const std::filesystem::path& file, std::string& error) {
    try {
        return engine::readFile(file);
    } catch (const engine::FileError& e) {
        error = e.reason;
        return std::nullopt;
    }
}

}  // namespace

std::optional<Pixels> readImage(const std::filesystem::path& file, std::string& error) {
    std::optional<std::string> bytes = fileBytes(file, error);
    if (!bytes) return std::nullopt;
    int w = 0, h = 0, stored = 0;
    unsigned char* data =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), int(bytes->size()), &w, &h, &stored, 4);
    // stb gives null on failure and allocates nothing that the caller has to free, so this path
    // needs no stbi_image_free.
    if (!data) {
        error = std::string("cannot decode it (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    // The 4 passed to stb asks for RGBA whatever the file stores, so the buffer holds w * h * 4
    // bytes even for a grey or RGB file. They are copied out because the buffer is stb's own and
    // has to go back through stbi_image_free.
    Pixels p{w, h, std::vector<unsigned char>(data, data + std::size_t(w) * h * 4), true};
    stbi_image_free(data);
    // Looks at the alpha bytes only (3, 7, 11 and so on) and stops at the first that is not 255.
    // With alphas 255, 128, 255 it reads bytes 3 and 7 and never reaches 11.
    for (std::size_t i = 3; i < p.rgba.size() && p.opaque; i += 4) p.opaque = p.rgba[i] == 255;
    return p;
}

Pixels checker(int cells) {
    Pixels p{cells, cells, std::vector<unsigned char>(std::size_t(cells) * cells * 4), true};
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            unsigned char* px = &p.rgba[(std::size_t(y) * cells + x) * 4];
            // Cells with an even x + y are magenta: (0,0) and (1,1) are, (1,0) and (0,1) are
            // black. One cell is one pixel here, and the size on screen comes from scaling.
            bool magenta = (x + y) % 2 == 0;
            px[0] = magenta ? 255 : 0;
            px[1] = 0;
            px[2] = magenta ? 255 : 0;
            px[3] = 255;
        }
    }
    return p;
}

// A decoder is kept only along with a renderer. Without one threaded() stays true on a build that
// has a worker, and pictures are decoded there straight into pixman images.
Textures::Textures(SDL_Renderer* renderer, std::filesystem::path artDir, Reporter report, std::uint32_t targetFormat,
                   ImageDecoder* decoder)
    : renderer_(renderer),
      opaqueFormat_(targetFormat != SDL_PIXELFORMAT_UNKNOWN ? targetFormat : Uint32(SDL_PIXELFORMAT_ARGB8888)),
      artDir_(std::move(artDir)),
      report_(std::move(report)),
      decoder_(renderer ? decoder : nullptr) {}

// The decoder is asked once, here, whether it can make pictures for the canvas. If it cannot, it
// is dropped for good, and images are read as pixels and handed to the canvas by upload().
Textures::Textures(Canvas2D& canvas, std::filesystem::path artDir, Reporter report, ImageDecoder* decoder)
    : renderer_(nullptr),
      page_(&canvas),
      opaqueFormat_(SDL_PIXELFORMAT_UNKNOWN),
      artDir_(std::move(artDir)),
      report_(std::move(report)),
      decoder_(decoder && decoder->decodeIntoPictures() ? decoder : nullptr) {}

#ifndef __EMSCRIPTEN__
namespace {

// Uninitialised memory, null when there is none left; imageOver accepts that null. Widening w
// before multiplying keeps a big picture's size from overflowing int.
std::uint32_t* newPixels(int w, int h) { return static_cast<std::uint32_t*>(std::malloc(std::size_t(w) * h * 4)); }

// Takes over `bits` whatever happens: on failure they are freed here, so the caller must not free
// them again. pixman does not own a buffer passed in this way, so destroying the image alone would
// leave it allocated.
pixman_image_t* imageOver(std::uint32_t* bits, pixman_format_code_t format, int w, int h) {
    if (!bits) return nullptr;
    pixman_image_t* image = pixman_image_create_bits(format, w, h, bits, w * 4);
    if (!image) std::free(bits);
    return image;
}

// A mirrored copy, pixel for pixel: rows copied back to front (and in
// reverse order for upside down), far cheaper than one draw through pixman's
// general path, which a mirroring transform takes.
pixman_image_t* mirrorOf(pixman_image_t* image, bool h, bool v) {
    int w = pixman_image_get_width(image), ht = pixman_image_get_height(image);
    // pixman gives the stride in bytes and the row arithmetic below counts 32-bit pixels. The
    // source's rows may be padded, so its stride is used rather than w; the copy's rows are
    // packed.
    int stride = pixman_image_get_stride(image) / 4;
    std::uint32_t* bits = newPixels(w, ht);
    pixman_image_t* out = imageOver(bits, pixman_image_get_format(image), w, ht);
    if (!out) return nullptr;
    const std::uint32_t* from = pixman_image_get_data(image);
    for (int y = 0; y < ht; ++y) {
        // For upside down the source is walked from its last row: with ht = 3, y = 0, 1, 2 read
        // rows 2, 1, 0.
        const std::uint32_t* row = from + std::ptrdiff_t(v ? ht - 1 - y : y) * stride;
        if (h) std::reverse_copy(row, row + w, bits + std::ptrdiff_t(y) * w);
        else std::copy(row, row + w, bits + std::ptrdiff_t(y) * w);
    }
    return out;
}

}  // namespace
#endif

Textures::~Textures() {
    {
        // The flag is set under the lock so that the worker cannot miss it between testing its
        // wait condition and going to sleep. After the join no other thread is left, and the rest
        // needs no lock.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    // The worker leaves at once when stopping and may leave jobs behind. The LetGo jobs are the
    // sole holders of their pictures, so these are released here; the other kinds are simply
    // dropped.
    for (Job& job : queue_)
        if (job.kind == Job::Kind::LetGo) release(job.entry);
    for (auto& [name, d] : decoded_) release(d.entry);
    for (auto& [name, a] : arriving_) dropArriving(a);
    // Placeholder entries are copies that share one picture, owned by placeholder_. Releasing them
    // here as well would free it once for each broken image.
    for (auto& [name, e] : byName_)
        if (!e.placeholder) release(e);
    if (placeholder_) release(*placeholder_);
}

void Textures::release(Entry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.picture.id != 0) page_->release(e.picture.id);
#ifndef __EMSCRIPTEN__
    for (pixman_image_t* image : e.mirrors) freePicture(image);
    freePicture(e.image);
#endif
    // Blanks the handles, so that releasing the same entry again finds nothing to free. Copies of
    // the entry are not blanked: just one of them may ever be released.
    e = {};
}

Textures::Entry Textures::upload(const Pixels& pixels) const {
    Entry e;
    e.opaque = pixels.opaque;
    int w = pixels.width, h = pixels.height;
    if (page_) {
        // Canvas ids come from the same counter as decoder tickets, so a picture uploaded here can
        // never share an id with one the decoder made.
        e.picture = {nextTicket_++, w, h};
        page_->makePicture(e.picture.id, pixels);
        return e;
    }
#ifndef __EMSCRIPTEN__
    if (!renderer_) {
        e.image = pictureOf(pixels.rgba.data(), w, h, e.opaque);
        e.colour = player::oneColour(e.image);
        return e;
    }
#endif
#ifdef __EMSCRIPTEN__
    // WebGL takes the decoder's RGBA bytes as they are.
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    const unsigned char* bytes = pixels.rgba.data();
#else
    // The software renderer copies an opaque image in the target's own format
    // row by row, and blends ARGB (SDL's own) on its fastest path: any other
    // format would be converted pixel by pixel on every draw.
    Uint32 format = pixels.opaque ? opaqueFormat_ : Uint32(SDL_PIXELFORMAT_ARGB8888);
    // Four bytes a pixel, with a row pitch of w * 4 on both sides, leave room for a target format
    // of up to 32 bits.
    std::vector<unsigned char> converted(pixels.rgba.size());
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(), w * 4, format, converted.data(), w * 4);
    const unsigned char* bytes = converted.data();
#endif
    e.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, w, h);
    // The entry comes back without a texture, which entry() takes as failure and reads
    // SDL_GetError() for.
    if (!e.texture) return e;
    SDL_UpdateTexture(e.texture, nullptr, bytes, w * 4);
    SDL_SetTextureBlendMode(e.texture, pixels.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    return e;
}

// Runs on the worker or on the calling thread, without the lock. It reads only members that stay
// fixed after construction and puts its result in a value of its own, which is what makes running
// it in both places at once possible.
Textures::Decoded Textures::decode(const std::string& name) const {
    Decoded d;
#ifndef __EMSCRIPTEN__
    if (!renderer_ && !page_) {
        // Painting needs no SDL: the worker finishes the picture too, decoding
        // the file row by row into it.
        if (std::optional<std::string> bytes = fileBytes(artDir_ / (name + ".png"), d.error))
            d.entry.image = decodePicture(*bytes, d.entry.opaque, d.error);
        d.entry.colour = player::oneColour(d.entry.image);
        return d;
    }
#endif
    d.pixels = readImage(artDir_ / (name + ".png"), d.error);
    return d;
}

// Entered and left with the lock held. Each kind gives it up around its slow part, so a frame can
// go on using the queue meanwhile, and a plan or a piece may itself call methods that lock.
void Textures::run(Job& job, std::unique_lock<std::mutex>& lock) {
    switch (job.kind) {
        case Job::Kind::Read: {
            // Set before the lock is first given up, and cleared only after the result is in
            // decoded_. At any moment another thread holds the lock, the image is therefore
            // queued, busy or decoded, and entry() cannot miss it and read it twice.
            busy_ = job.name;
            lock.unlock();
            Decoded d = decode(job.name);
            lock.lock();
            decoded_.insert_or_assign(job.name, std::move(d));
            busy_.clear();
            break;
        }
        case Job::Kind::LetGo: {
            // This job has already left the queue, so `last` means that no other picture is
            // waiting to be let go. Dropping ten pictures in a row thus trims the heap after the
            // tenth rather than ten times.
            const bool last = std::none_of(queue_.begin(), queue_.end(), [](const Job& j) { return j.kind == Job::Kind::LetGo; });
            lock.unlock();
            release(job.entry);
#ifdef __GLIBC__
            // Once a scene's pictures are gone, the heap's free pages go back too: left
            // to come and go with what each scene made, they moved the peak from game to game.
            if (last) malloc_trim(0);
#endif
            lock.lock();
            break;
        }
        case Job::Kind::Other:
            lock.unlock();
            job.piece();
            lock.lock();
            break;
        case Job::Kind::Plan: {
            lock.unlock();
            std::vector<std::string> names = job.plan();
            lock.lock();
            // The reads wait for the frame to let go of what is not wanted
            // (settle), so that the old pictures are gone before the new arrive.
            if (job.readAtOnce)
                for (const std::string& name : names)
                    if (!decoded_.contains(name) && !queuedRead(name)) queue({Job::Kind::Read, name});
            // A plan finished before settle() took up the previous one replaces it: only the
            // newest list counts.
            planned_ = std::move(names);
            break;
        }
    }
}

void Textures::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Holding keeps new jobs from starting but not the thread from ending, so the destructor
        // need not resume first.
        changed_.wait(lock, [this] { return stopping_ || (!queue_.empty() && !holding_); });
        if (stopping_) return;
        // The pictures come first: other work waits while any is queued.
        auto next = std::find_if(queue_.begin(), queue_.end(), [](const Job& j) { return j.kind != Job::Kind::Other; });
        if (next == queue_.end()) next = queue_.begin();
        Job job = std::move(*next);
        queue_.erase(next);
        // The job has left the queue but is not done. Without this flag waitIdle() would see an
        // empty queue and return too early.
        running_ = true;
        run(job, lock);
        running_ = false;
        // Wakes both kinds of waiter: waitIdle(), and an entry() that waits for the image just
        // read.
        changed_.notify_all();
    }
}

void Textures::waitIdle() {
    std::unique_lock lock(mutex_);
    // Resumed first, since a held worker would never empty the queue and the wait below would not
    // end. The worker stays resumed afterwards.
    holding_ = false;
    changed_.notify_all();
    if (worker_.joinable()) changed_.wait(lock, [this] { return queue_.empty() && !running_; });
}

void Textures::hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
}

void Textures::resume() {
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
    }
    changed_.notify_all();
}

void Textures::later(std::function<void()> piece) {
    // Tests for a thread in the build, not threaded(): with a decoder present this work still goes
    // to the worker. Where there is no thread, the piece runs to its end inside this call.
    if (!kHasWorker) return piece();
    std::lock_guard lock(mutex_);
    Job job{Job::Kind::Other};
    job.piece = std::move(piece);
    queue(std::move(job));
}

void Textures::queue(Job job) {
    queue_.push_back(std::move(job));
    // The thread starts with the first job. The caller holds the lock, on which work() blocks
    // first, so worker_ is assigned before the new thread can look at it.
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    changed_.notify_all();
}

bool Textures::queuedRead(const std::string& name) const {
    return busy_ == name || std::any_of(queue_.begin(), queue_.end(), [&](const Job& j) {
               return j.kind == Job::Kind::Read && j.name == name;
           });
}

void Textures::letGo(Entry e) {
    if (e.placeholder) return;
    // Handing the pages back takes a while for a big picture: not in the
    // frame where there is a worker. An SDL texture goes on its renderer's thread.
    if (threaded() && !e.texture) return queue({Job::Kind::LetGo, {}, e});
    release(e);
}

void Textures::dropUnwanted(const std::unordered_set<std::string>& names) {
    // Only reads are cancelled. LetGo jobs must stay, as they hold pictures still to be freed, and
    // plans and other pieces do not depend on these names.
    std::erase_if(queue_, [&](const Job& j) {
        return j.kind == Job::Kind::Read && !names.contains(j.name);
    });
    for (auto it = decoded_.begin(); it != decoded_.end();) {
        if (names.contains(it->first)) {
            ++it;
            continue;
        }
        letGo(it->second.entry);
        it = decoded_.erase(it);
    }
    for (auto it = arriving_.begin(); it != arriving_.end();) {
        if (names.contains(it->first)) {
            ++it;
            continue;
        }
        dropArriving(it->second);
        it = arriving_.erase(it);
    }
    // Every name in arrivingOrder_ must have its record in arriving_: settle() looks them up with
    // at(), which throws for a missing one.
    std::erase_if(arrivingOrder_, [&](const std::string& n) { return !arriving_.contains(n); });
}

void Textures::startDecoding(const std::string& name, bool required) {
    if (byName_.contains(name)) return;
    // An image already on its way is not started again. Being required sticks: a later prefetch of
    // the same name does not undo it. Only a new name is placed in the order, a required one ahead
    // of those already waiting.
    if (auto it = arriving_.find(name); it != arriving_.end()) {
        it->second.required = it->second.required || required;
        return;
    }
    arriving_[name].required = required;
    // Started a few a frame (settle): reading a file and handing it over takes a moment each.
    if (required)
        arrivingOrder_.push_front(name);
    else
        arrivingOrder_.push_back(name);
}

void Textures::require(const std::vector<std::string>& names) {
    // Without a decoder the two calls do the same: a missing file is reported and replaced when
    // the image is first used.
    if (!decoder_) return prefetch(names);
    for (const std::string& name : names) startDecoding(name, true);
}

void Textures::prefetch(const std::vector<std::string>& names) {
    if (decoder_) {
        for (const std::string& name : names) startDecoding(name, false);
        return;
    }
    // With neither worker nor decoder nothing is read ahead, and each image is read at its first
    // use.
    if (!threaded()) return;
    std::lock_guard lock(mutex_);
    // Each read is queued before the next name is tested, so a name listed twice is read once.
    for (const std::string& name : names)
        if (!byName_.contains(name) && !decoded_.contains(name) && !queuedRead(name)) queue({Job::Kind::Read, name});
}

void Textures::keepOnly(const std::unordered_set<std::string>& names) {
    std::lock_guard lock(mutex_);
    for (auto it = byName_.begin(); it != byName_.end();) {
        if (names.contains(it->first)) {
            ++it;
            continue;
        }
        // Unwanted placeholder entries leave the map too, though their shared picture stays. If
        // such a name is asked for again its file is tried again, without a second report.
        letGo(it->second);
        it = byName_.erase(it);
    }
    dropUnwanted(names);
}

void Textures::plan(Plan wanted) {
    if (!threaded()) {
        std::vector<std::string> names = wanted();
        keepOnly({names.begin(), names.end()});
        return prefetch(names);
    }
    std::lock_guard lock(mutex_);
    // The last value tells whether anything is held now. If so, the worker only works the names
    // out, and the reads wait until settle() has called keepOnly() and then prefetch().
    queue({Job::Kind::Plan, {}, {}, std::move(wanted), byName_.empty() && decoded_.empty()});
}

void Textures::settle() {
    std::optional<std::vector<std::string>> names;
    {
        std::lock_guard lock(mutex_);
        names = std::move(planned_);
        // Moving from an optional leaves it engaged with an emptied list. Without the reset the
        // next settle() would take that for a plan wanting nothing and let every picture go.
        planned_.reset();
    }
    // Done outside the block above because keepOnly() and prefetch() take the same lock, which
    // cannot be taken twice by one thread. Letting go comes first, so old pictures are on their
    // way out before new reads are queued.
    if (names) {
        keepOnly({names->begin(), names->end()});
        prefetch(*names);
    }
    takenThisFrame_ = 0;
    if (!decoder_) return;
    int starts = kStartsPerFrame;
    for (auto it = arrivingOrder_.begin(); starts > 0 && it != arrivingOrder_.end(); ++it) {
        Arriving& a = arriving_.at(*it);
        // A ticket means the decode was started in an earlier frame, so it uses up none of this
        // frame's starts. Ten new images start as 4, 4 and 2 over three frames.
        if (a.ticket != 0) continue;
        a.ticket = nextTicket_++;
        decoder_->start(a.ticket, artDir_ / (*it + ".png"));
        --starts;
    }
    std::unordered_map<int, std::string> byTicket;
    // Results come back by ticket alone, so the names are looked up the other way round here.
    // Images not started share ticket 0 and are left out.
    for (auto& [name, a] : arriving_)
        if (a.ticket != 0) byTicket.emplace(a.ticket, name);
    for (ImageDecoder::Done& done : decoder_->finished()) {
        // One let go meanwhile, or read at its first use, is not waited for.
        if (auto it = byTicket.find(done.ticket); it != byTicket.end()) arriving_[it->second].done = std::move(done);
    }
    // In the order asked for (the scene coming first), each decoded one in turn.
    std::size_t budget = kUploadBytesPerFrame;
    for (auto it = arrivingOrder_.begin(); budget > 0 && it != arrivingOrder_.end();) {
        Arriving& a = arriving_.at(*it);
        // Forgetting the record altogether is what lets a later prefetch() start this name afresh
        // under a new ticket.
        if (a.done && a.done->missing && !a.required) {
            // Not there yet: a later plan asks again.
            decoder_->release(a.ticket);
            arriving_.erase(*it);
            it = arrivingOrder_.erase(it);
            continue;
        }
        if (!a.done || !takeIn(*it, a, budget)) {
            ++it;
            continue;
        }
        // The record goes first: its key is the string inside arrivingOrder_, which the next line
        // destroys.
        arriving_.erase(*it);
        it = arrivingOrder_.erase(it);
    }
}

// True means the matter is closed, not that it went well: the name is then in byName_, perhaps as
// a placeholder, and the caller erases the record without releasing it, as its handles have moved
// on. False leaves the record in place with its texture and row count for the next call.
bool Textures::takeIn(const std::string& name, Arriving& a, std::size_t& budget) {
    const ImageDecoder::Done& d = *a.done;
    if (!d.error.empty()) {
        byName_.emplace(name, placeholderFor(name, d.error));
        decoder_->release(a.ticket);
        return true;
    }
    // The ticket itself becomes the picture's id, so the decoder is not told to release it;
    // release() gives it back to the canvas later. No budget is spent.
    if (page_) {
        // The decoder made the canvas's picture itself: nothing to copy.
        a.entry.picture = {a.ticket, d.width, d.height};
        a.entry.opaque = d.opaque;
        byName_.emplace(name, a.entry);
        return true;
    }
    // Made on the first call only. A tall picture keeps this texture across frames while its rows
    // come in.
    if (!a.entry.texture) {
        a.entry.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, d.width, d.height);
        if (!a.entry.texture) {
            byName_.emplace(name,
                            placeholderFor(name, std::string("cannot make a texture of it (") + SDL_GetError() + ")"));
            decoder_->release(a.ticket);
            return true;
        }
        a.entry.opaque = d.opaque;
        SDL_SetTextureBlendMode(a.entry.texture, d.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(a.entry.texture, SDL_ScaleModeLinear);
    }
    std::size_t row = std::size_t(d.width) * 4;
    // A 1280x720 picture has rows of 5120 bytes, so a full budget of 921600 covers 180 rows and
    // the picture takes four frames. At least one row is always allowed, so a row wider than what
    // is left of the budget still makes progress.
    int rows = std::min(d.height - a.rows, int(std::max<std::size_t>(1, budget / row)));
    if (rows > 0) {
        std::size_t bytes = row * std::size_t(rows);
        // Not a vector: sizing one clears it first, which the browser's build does a byte at a time.
        if (bytes > rowsSize_) rows_.reset(new unsigned char[bytes]), rowsSize_ = bytes;
        decoder_->copyRows(a.ticket, a.rows, rows, rows_.get());
        SDL_Rect band{0, a.rows, d.width, rows};
        SDL_UpdateTexture(a.entry.texture, &band, rows_.get(), int(row));
        a.rows += rows;
        // The single row let through may cost more than is left: with 1000 bytes left and a
        // 5120-byte row the budget becomes 0, where a plain subtraction would wrap round to a huge
        // value.
        budget -= std::min(budget, row * std::size_t(rows));
        countTaken(row * std::size_t(rows));
    }
    // Only a whole picture enters byName_, so a half-filled texture is never handed out for
    // drawing.
    if (a.rows < d.height) return false;
    byName_.emplace(name, a.entry);
    decoder_->release(a.ticket);
    return true;
}

// For a picture given up before it entered byName_. Ticket 0 was never started, so the decoder
// knows nothing of it; the texture may already exist with some of its rows in.
void Textures::dropArriving(Arriving& a) {
    if (decoder_ && a.ticket != 0) decoder_->release(a.ticket);
    release(a.entry);
}

bool Textures::ready(const std::vector<std::string>& names) {
    std::lock_guard lock(mutex_);
    // A picture in decoded_ counts although an SDL renderer still has to upload it at its first
    // use. One still coming through the decoder does not count until all of it is in.
    return std::all_of(names.begin(), names.end(),
                       [this](const std::string& n) { return byName_.contains(n) || decoded_.contains(n); });
}

Textures::Entry& Textures::entry(std::string_view name) {
    // No lock is taken, because the worker never touches byName_. That holds only while all
    // callers that use this map stay on one thread.
    if (auto it = byName_.find(std::string(name)); it != byName_.end()) return it->second;
    std::string key(name);
    if (auto it = arriving_.find(key); it != arriving_.end()) {
        // Wanted now: a decoded picture is taken in whole; one still being
        // decoded is read here instead, and the decoder's copy let go.
        std::size_t all = std::numeric_limits<std::size_t>::max();
        bool whole = it->second.done && takeIn(key, it->second, all);
        if (!whole) dropArriving(it->second);
        arriving_.erase(it);
        std::erase(arrivingOrder_, key);
        if (whole) return byName_.at(key);
    }
    std::optional<Decoded> d;
    {
        // Ahead on the worker: take it when done, or read it here if the worker has not begun.
        std::unique_lock lock(mutex_);
        // Taking the read off the queue under the lock keeps the worker from starting it too. It
        // also means a held worker is never waited for: what it has not begun is read here.
        if (auto q = std::find_if(queue_.begin(), queue_.end(),
                                  [&](const Job& j) { return j.kind == Job::Kind::Read && j.name == key; });
            q != queue_.end()) {
            queue_.erase(q);
        } else {
            // Waits only if the worker is reading this very image, then finds it in decoded_. For
            // an image nobody read ahead the condition holds at once and `d` stays empty.
            changed_.wait(lock, [&] { return busy_ != key; });
            if (auto it = decoded_.find(key); it != decoded_.end()) {
                d = std::move(it->second);
                decoded_.erase(it);
            }
        }
    }
    if (!d) d = decode(key);
    Entry e = d->entry;
    auto made = [](const Entry& x) { return x.texture || x.image || x.picture.id != 0; };
    if (d->pixels) {
        // Pixels become a picture only here, on the calling thread, since an SDL texture belongs
        // to its renderer's thread. When painting there are no pixels, and the worker's entry is
        // already complete.
        e = upload(*d->pixels);
        if (!made(e)) d->error = std::string("cannot make a texture of it (") + SDL_GetError() + ")";
    } else if (!made(e) && d->error.empty()) {
        d->error = "cannot make an image of it (out of memory)";
    }
    if (!made(e)) e = placeholderFor(key, d->error);
    // Counted in full even when the worker decoded it earlier, as the upload falls in this frame.
    if (d->pixels) countTaken(d->pixels->rgba.size());
    // The reference stays good while other images are added, since an unordered_map does not move
    // its elements, but not past a keepOnly(), clear() or settle() that drops this one.
    return byName_.emplace(key, e).first->second;
}

Textures::Entry Textures::placeholderFor(const std::string& name, const std::string& error) {
    std::filesystem::path file = artDir_ / (name + ".png");
    // The insert succeeds once per name, which gives one report per image however often it is
    // dropped and tried again.
    if (report_ && reported_.insert(name).second)
        report_("image \"" + file.string() + "\": " + error + "; drawn as a placeholder");
    if (!placeholder_) {
        placeholder_ = upload(checker());
        // upload() asks for linear scaling, which would blur the few cells into each other when
        // enlarged; nearest keeps their edges sharp.
        if (placeholder_->texture) SDL_SetTextureScaleMode(placeholder_->texture, SDL_ScaleModeNearest);
        placeholder_->placeholder = true;
    }
    return *placeholder_;
}

SDL_Texture* Textures::get(std::string_view name) { return entry(name).texture; }

Textures::Picture Textures::picture(std::string_view name) { return entry(name).picture; }

pixman_image_t* Textures::image(std::string_view name) { return entry(name).image; }

// The browser mirrors while drawing and keeps no mirrored copies.
pixman_image_t* Textures::mirrored([[maybe_unused]] std::string_view name, [[maybe_unused]] bool h,
                                   [[maybe_unused]] bool v) {
#ifndef __EMSCRIPTEN__
    Entry& e = entry(name);
    if (e.image && !e.placeholder && (h || v)) {
        int which = h && v ? 2 : h ? 0 : 1;
        // A reference to the slot, so a new copy is stored with its image and released along with
        // it. If the copy could not be made the slot stays null and the next call tries again.
        pixman_image_t*& m = e.mirrors[which];
        if (!m) m = mirrorOf(e.image, h, v);
        return m;
    }
#endif
    return nullptr;
}

bool Textures::opaque(std::string_view name) { return entry(name).opaque; }

std::optional<std::uint32_t> Textures::oneColour(std::string_view name) { return entry(name).colour; }

void Textures::clear() {
    std::lock_guard lock(mutex_);
    // Pictures decoded ahead or still arriving are kept, and so is the shared placeholder, which
    // letGo() passes over. The lock is for the jobs that letGo() may queue.
    for (auto& [name, e] : byName_) letGo(e);
    byName_.clear();
}

bool Textures::isPlaceholder(std::string_view name) const {
    // Only looks the name up and reads no file, so an image not used yet gives false even if its
    // file is broken.
    auto it = byName_.find(std::string(name));
    return it != byName_.end() && it->second.placeholder;
}

}  // namespace player
