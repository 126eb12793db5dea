#include "backends/sdl/platform.h"

#include <iostream>

#include <SDL.h>

namespace player {

SdlPlatform::SdlPlatform() {
    if (char* path = SDL_GetPrefPath(kOrganisation, kApplication)) {
        preferences_ = path;
        SDL_free(path);
    }
}

void SdlPlatform::openUrl(const std::string& address) {
    if (SDL_OpenURL(address.c_str()) != 0)
        std::cerr << "[sdl] cannot open " << address << ": " << SDL_GetError() << '\n';
}

std::filesystem::path executableDir() {
    std::filesystem::path dir;
    if (char* base = SDL_GetBasePath()) {
        dir = base;
        SDL_free(base);
    }
    return dir;
}

std::filesystem::path defaultStoreFile(const engine::Platform& platform) {
    std::filesystem::path dir = platform.preferencesDir();
    return dir.empty() ? dir : dir / "store.json";
}

}  // namespace player
