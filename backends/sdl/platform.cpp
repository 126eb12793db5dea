#include "backends/sdl/platform.h"

#include <iostream>

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace player {

SdlPlatform::SdlPlatform(const Identity& identity) {
    if (char* path = SDL_GetPrefPath(identity.organisation.c_str(), identity.application.c_str())) {
        preferences_ = path;
        SDL_free(path);
    }
}

void SdlPlatform::openUrl(const std::string& address) {
#ifdef __EMSCRIPTEN__
    // A browser may refuse the new tab by throwing; uncaught, that would end the game's runtime
    // in the middle of a frame, before the store write just made (the rating) reaches IndexedDB.
    EM_ASM({
        try {
            window.open(UTF8ToString($0), '_blank');
        } catch (e) {
            console.warn('cannot open ' + UTF8ToString($0) + ': ' + e.message);
        }
    }, address.c_str());
    return;
#endif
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
