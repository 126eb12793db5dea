// Textures by catalogue image name, read from art/NAME.png on first use.
// An image that is missing or cannot be decoded is reported once, naming the
// file, and drawn from then on as a magenta checker so the gap is plain to see.
//
//   Textures textures(renderer, assets / "art", [&](const std::string& m) { engine.log(Warning, m); });
//   SDL_Texture* t = textures.get("apple");   // never null
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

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
    Textures(SDL_Renderer* renderer, std::filesystem::path artDir, Reporter report);
    ~Textures();
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;

    SDL_Texture* get(std::string_view name);
    bool isPlaceholder(std::string_view name) const;
    // Lets go of every texture (a new scene needs other pictures); they are
    // read again at their next use. A broken image is still reported only once.
    void clear();
    std::size_t loaded() const { return byName_.size(); }

private:
    SDL_Texture* upload(const Pixels& pixels);

    SDL_Renderer* renderer_;
    std::filesystem::path artDir_;
    Reporter report_;
    SDL_Texture* placeholder_ = nullptr;
    std::unordered_map<std::string, SDL_Texture*> byName_;
    std::unordered_set<std::string> reported_;
};

}  // namespace player
