/*
 * Lights a row of rating stars, sends the player to the store page and remembers that, which keeps
 * the prompt from being raised again. The flag is written only after the grown-up check is
 * answered, so closing the dialog leaves the prompt free to return.
 */
#include "game/shell/rate_menu.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/shell/web_pages.h"

namespace game {
namespace {

engine::UiImage& starImage(engine::Object& star) {
    if (star.children().empty() || !star.children().front()->image())
        throw std::runtime_error("star \"" + star.name() + "\" has no first child with an image");
    return *star.children().front()->image();
}

}  // namespace

RateMenu::RateMenu() {
    exposeInt("SelectStars", [this](int i) { SelectStars(i); });
    expose("closeRateMenu", [this] { closeRateMenu(); });
    expose("Rate", [this] { Rate(); });
}

void RateMenu::setField(std::string_view name, const engine::FieldValue& value) {
    if (name == "menu") menu = std::get<engine::ObjectRef>(value);
    if (name == "Stars") Stars = std::get<engine::ObjectRef>(value);
}

void RateMenu::SelectStars(int i) {
    const auto& stars = engine::need(Stars, "Stars").children();
    // All stars go dark first, so a lower choice takes back a higher one: 5 and then 2 leaves two
    // lit.
    for (engine::Object* star : stars) starImage(*star).setEnabled(false);
    // A value past the last star lights them all rather than reading past the row.
    int lit = std::clamp(i, 0, static_cast<int>(stars.size()));
    for (int k = 0; k < lit; ++k) starImage(*stars[k]).setEnabled(true);
}

void RateMenu::closeRateMenu() { engine::need(menu, "menu").setActive(false); }

void RateMenu::Rate() {
    engine::Engine& e = engine();
    // Captures the engine and not this, so the write does not need the dialog to be there still.
    openWebPage(e, storePageAddress(e), [&e] { e.store().set(kIsRated, 1); });
}

void raiseRatingPrompt(engine::Store& store, engine::Object& ratingMenu) {
    if (!store.has(kIsRated)) store.set(kIsRated, 0);
    if (store.get(kIsRated) == 0) ratingMenu.setActive(true);
}

}  // namespace game
