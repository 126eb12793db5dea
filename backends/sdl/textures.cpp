#include "backends/sdl/textures.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>
// The browser draws through WebGL only; pixman images are the desktop's.
#ifndef __EMSCRIPTEN__
#include <pixman.h>
#endif
#include <stb/stb_image.h>

#include "engine/data/files.h"

namespace player {

std::optional<Pixels> readImage(const std::filesystem::path& file, std::string& error) {
    std::string bytes;
    try {
        bytes = engine::readFile(file);
    } catch (const engine::FileError& e) {
        error = e.reason;
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w,
                                                &h, &channels, 4);
    if (!data) {
        error = std::string("cannot decode it (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    Pixels p{w, h, std::vector<unsigned char>(data, data + std::size_t(w) * h * 4), true};
    stbi_image_free(data);
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) {
        if (p.rgba[i] != 255) {
            p.opaque = false;
            break;
        }
    }
    return p;
}

Pixels checker(int cells) {
    Pixels p{cells, cells, std::vector<unsigned char>(std::size_t(cells) * cells * 4), true};
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            unsigned char* px = &p.rgba[(std::size_t(y) * cells + x) * 4];
            bool magenta = (x + y) % 2 == 0;
            px[0] = magenta ? 255 : 0;
            px[1] = 0;
            px[2] = magenta ? 255 : 0;
            px[3] = 255;
        }
    }
    return p;
}

Textures::Textures(SDL_Renderer* renderer, std::filesystem::path artDir, Reporter report, std::uint32_t targetFormat)
    : renderer_(renderer),
      opaqueFormat_(targetFormat != SDL_PIXELFORMAT_UNKNOWN ? targetFormat : Uint32(SDL_PIXELFORMAT_ARGB8888)),
      artDir_(std::move(artDir)),
      report_(std::move(report)) {}

Textures::~Textures() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (auto& [name, d] : decoded_) release(d.entry);
    clear();
    if (placeholder_) release(*placeholder_);
}

#ifndef __EMSCRIPTEN__
namespace {

void freeImage(pixman_image_t* image) {
    if (!image) return;
    void* bits = pixman_image_get_data(image);
    pixman_image_unref(image);
    std::free(bits);
}

pixman_image_t* mirrorOf(pixman_image_t* image, bool h, bool v) {
    int w = pixman_image_get_width(image), ht = pixman_image_get_height(image);
    auto* bits = static_cast<std::uint32_t*>(std::malloc(std::size_t(w) * ht * 4));
    if (!bits) return nullptr;
    pixman_image_t* out = pixman_image_create_bits(pixman_image_get_format(image), w, ht, bits, w * 4);
    if (!out) {
        std::free(bits);
        return nullptr;
    }
    // Pixel centres map onto pixel centres: an exact copy, back to front.
    pixman_transform_t t{{{h ? -pixman_fixed_1 : pixman_fixed_1, 0, h ? pixman_int_to_fixed(w) : 0},
                          {0, v ? -pixman_fixed_1 : pixman_fixed_1, v ? pixman_int_to_fixed(ht) : 0},
                          {0, 0, pixman_fixed_1}}};
    pixman_image_set_transform(image, &t);
    pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(image, PIXMAN_REPEAT_NONE);
    pixman_image_composite32(PIXMAN_OP_SRC, image, nullptr, out, 0, 0, 0, 0, 0, 0, w, ht);
    pixman_image_set_transform(image, nullptr);
    return out;
}

}  // namespace
#endif

void Textures::release(Entry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
#ifndef __EMSCRIPTEN__
    for (pixman_image_t* image : e.mirrors) freeImage(image);
    freeImage(e.image);
#endif
    e = {};
}

Textures::Entry Textures::upload(const Pixels& pixels) const {
    Entry e;
    e.opaque = pixels.opaque;
    int w = pixels.width, h = pixels.height;
#ifndef __EMSCRIPTEN__
    if (!renderer_) {
        // pixman blends premultiplied colour; an opaque image is a plain copy.
        auto* bits = static_cast<std::uint32_t*>(std::malloc(std::size_t(w) * h * 4));
        if (!bits) return e;
        const unsigned char* p = pixels.rgba.data();
        for (std::size_t i = 0, n = std::size_t(w) * h; i < n; ++i, p += 4) {
            unsigned a = p[3];
            auto mul = [a](unsigned c) { return (c * a + 127) / 255; };
            bits[i] = a << 24 | mul(p[0]) << 16 | mul(p[1]) << 8 | mul(p[2]);
        }
        e.image = pixman_image_create_bits(pixels.opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, w, h, bits, w * 4);
        if (!e.image) std::free(bits);
        return e;
    }
#endif
    // The software renderer copies an opaque image in the target's own format
    // row by row, and blends ARGB (SDL's own) on its fastest path: any other
    // format would be converted pixel by pixel on every draw.
    Uint32 format = pixels.opaque ? opaqueFormat_ : Uint32(SDL_PIXELFORMAT_ARGB8888);
    std::vector<unsigned char> converted(pixels.rgba.size());
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(), w * 4, format, converted.data(), w * 4);
    e.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!e.texture) return e;
    SDL_UpdateTexture(e.texture, nullptr, converted.data(), w * 4);
    SDL_SetTextureBlendMode(e.texture, pixels.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    return e;
}

Textures::Decoded Textures::decode(const std::string& name) const {
    Decoded d;
    d.pixels = readImage(artDir_ / (name + ".png"), d.error);
    // Painting needs no SDL: the worker finishes the image too.
    if (d.pixels && !renderer_) {
        d.entry = upload(*d.pixels);
        d.pixels.reset();
    }
    return d;
}

void Textures::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        busy_ = queue_.front();
        queue_.pop_front();
        lock.unlock();
        Decoded d = decode(busy_);
        lock.lock();
        decoded_.insert_or_assign(busy_, std::move(d));
        busy_.clear();
        changed_.notify_all();
    }
}

void Textures::prefetch(const std::vector<std::string>& names) {
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: its images are read at first use.
    (void)names;
    return;
#endif
    {
        std::lock_guard lock(mutex_);
        for (const std::string& name : names) {
            if (byName_.contains(name) || decoded_.contains(name) || busy_ == name ||
                std::find(queue_.begin(), queue_.end(), name) != queue_.end())
                continue;
            queue_.push_back(name);
        }
        if (queue_.empty()) return;
    }
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    changed_.notify_all();
}

void Textures::keepOnly(const std::unordered_set<std::string>& names) {
    for (auto it = byName_.begin(); it != byName_.end();) {
        if (names.contains(it->first)) {
            ++it;
            continue;
        }
        if (!it->second.placeholder) release(it->second);
        it = byName_.erase(it);
    }
    std::lock_guard lock(mutex_);
    std::erase_if(queue_, [&](const std::string& n) { return !names.contains(n); });
    for (auto it = decoded_.begin(); it != decoded_.end();) {
        if (names.contains(it->first)) {
            ++it;
            continue;
        }
        release(it->second.entry);
        it = decoded_.erase(it);
    }
}

Textures::Entry& Textures::entry(std::string_view name) {
    if (auto it = byName_.find(std::string(name)); it != byName_.end()) return it->second;
    std::string key(name);
    std::optional<Decoded> d;
    {
        // Ahead on the worker: take it when done, or read it here if the worker has not begun.
        std::unique_lock lock(mutex_);
        if (auto q = std::find(queue_.begin(), queue_.end(), key); q != queue_.end()) {
            queue_.erase(q);
        } else {
            changed_.wait(lock, [&] { return busy_ != key; });
            if (auto it = decoded_.find(key); it != decoded_.end()) {
                d = std::move(it->second);
                decoded_.erase(it);
            }
        }
    }
    if (!d) d = decode(key);
    Entry e = d->entry;
    if (d->pixels) {
        e = upload(*d->pixels);
        if (!e.texture && !e.image) d->error = std::string("cannot make a texture of it (") + SDL_GetError() + ")";
    } else if (!e.texture && !e.image && d->error.empty()) {
        d->error = "cannot make an image of it (out of memory)";
    }
    if (!e.texture && !e.image) {
        std::filesystem::path file = artDir_ / (key + ".png");
        if (report_ && reported_.insert(key).second) report_("image \"" + file.string() + "\": " + d->error + "; drawn as a placeholder");
        if (!placeholder_) {
            placeholder_ = upload(checker());
            if (placeholder_->texture) SDL_SetTextureScaleMode(placeholder_->texture, SDL_ScaleModeNearest);
            placeholder_->placeholder = true;
        }
        e = *placeholder_;
    }
    return byName_.emplace(key, e).first->second;
}

SDL_Texture* Textures::get(std::string_view name) { return entry(name).texture; }

pixman_image_t* Textures::image(std::string_view name) { return entry(name).image; }

pixman_image_t* Textures::mirrored(std::string_view name, bool h, bool v) {
    Entry& e = entry(name);
#ifndef __EMSCRIPTEN__
    if (e.image && !e.placeholder && (h || v)) {
        pixman_image_t*& m = e.mirrors[h && v ? 2 : h ? 0 : 1];
        if (!m) m = mirrorOf(e.image, h, v);
        return m;
    }
#endif
    return nullptr;
}

bool Textures::opaque(std::string_view name) { return entry(name).opaque; }

void Textures::clear() {
    for (auto& [name, e] : byName_)
        if (!e.placeholder) release(e);
    byName_.clear();
}

bool Textures::isPlaceholder(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it != byName_.end() && it->second.placeholder;
}

}  // namespace player
