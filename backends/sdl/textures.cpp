#include "backends/sdl/textures.h"

#include <SDL.h>
#include <stb/stb_image.h>

namespace player {

std::optional<Pixels> readImage(const std::filesystem::path& file, std::string& error) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        std::error_code ec;
        error = std::filesystem::exists(file, ec) ? std::string("cannot decode it (") + stbi_failure_reason() + ")"
                                                  : "no such file";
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

Textures::Textures(SDL_Renderer* renderer, std::filesystem::path artDir, Reporter report)
    : renderer_(renderer), artDir_(std::move(artDir)), report_(std::move(report)) {}

Textures::~Textures() {
    for (auto& [name, texture] : byName_)
        if (texture != placeholder_) SDL_DestroyTexture(texture);
    if (placeholder_) SDL_DestroyTexture(placeholder_);
}

SDL_Texture* Textures::upload(const Pixels& pixels) {
    // ARGB is what SDL's own surfaces use, so the software renderer blits
    // these without converting every pixel on every draw.
    std::vector<unsigned char> argb(pixels.rgba.size());
    SDL_ConvertPixels(pixels.width, pixels.height, SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(), pixels.width * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), pixels.width * 4);
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pixels.width,
                                       pixels.height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, argb.data(), pixels.width * 4);
    SDL_SetTextureBlendMode(t, pixels.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SDL_Texture* Textures::get(std::string_view name) {
    if (auto it = byName_.find(std::string(name)); it != byName_.end()) return it->second;
    std::filesystem::path file = artDir_ / (std::string(name) + ".png");
    std::string error;
    SDL_Texture* t = nullptr;
    if (std::optional<Pixels> pixels = readImage(file, error)) {
        t = upload(*pixels);
        if (!t) error = std::string("cannot make a texture of it (") + SDL_GetError() + ")";
    }
    if (!t) {
        if (report_ && reported_.insert(std::string(name)).second) report_("image \"" + file.string() + "\": " + error + "; drawn as a placeholder");
        if (!placeholder_) {
            placeholder_ = upload(checker());
            SDL_SetTextureScaleMode(placeholder_, SDL_ScaleModeNearest);
        }
        t = placeholder_;
    }
    byName_.emplace(std::string(name), t);
    return t;
}

void Textures::clear() {
    for (auto& [name, texture] : byName_)
        if (texture != placeholder_) SDL_DestroyTexture(texture);
    byName_.clear();
}

bool Textures::isPlaceholder(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it != byName_.end() && it->second == placeholder_;
}

}  // namespace player
