#include "game/stages/select_fruits.h"

#include <array>
#include <string>

#include "game/platform/analytics.h"
#include "game/stages/offer.h"

namespace game {

namespace {

// The place of each fruit in its basket, local to the fruit's parent.
struct KindRow {
    std::string_view kind;  // "apple" names "apple1".."apple4", offered by "apple_1_Drag"..
    std::array<engine::Vec2, 4> places;
    std::string_view nextKind;  // offered after the fourth; empty after the last kind
    double pause;               // before the next kind's first fruit
};

constexpr std::array<KindRow, 3> kKinds{{
    {"apple",
     {{{-0.1671684f, -2.115681f}, {-0.72f, -1.889001f}, {0.3507128f, -1.78f}, {-0.18f, -1.737881f}}},
     "orange",
     2.5},
    {"orange",
     {{{-0.09039415f, -2.125986f}, {0.2937794f, -1.977167f}, {-0.5932285f, -1.934647f}, {-0.1821256f, -1.764568f}}},
     "strawbery",
     2.0},
    {"strawbery",
     {{{0.164505f, -2.171206f}, {0.4514122f, -1.983549f}, {-0.4183006f, -2.022982f}, {-0.09390402f, -1.866381f}}},
     "",
     0},
}};

constexpr double kNextFruitDelay = 1.0;
constexpr float kBubbleY = 1.26f;

std::string fruitName(std::string_view kind, int n) { return std::string(kind) + std::to_string(n); }
std::string offerName(std::string_view kind, int n) { return std::string(kind) + "_" + std::to_string(n) + "_Drag"; }

}  // namespace

SelectFruits::SelectFruits() : StageScript({.index = 1, .hints = {"indication1", "indication2", "indication3"}}) {
    expose("playDialougeSound", [this] { playDialougeSound(); });
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
        for (int n = 1; n <= 4; ++n) {
            std::string fruit = fruitName(kKinds[k].kind, n);
            expose(offerName(kKinds[k].kind, n), [this, fruit] { offerForDrag(*this, fruit); });
            expose(fruit, [this, k, n] { settle(k, n); });
        }
    }
}

void SelectFruits::opening() {
    platform::analytics().addProgressionEvent(platform::ProgressionStatus::Start, "game");
    playSound("arrivalSound");
    slideBubbleIn("msgDialouge", kBubbleY, "playDialougeSound");
}

void SelectFruits::playDialougeSound() { playVoice("selectFruits", offerName(kKinds[0].kind, 1), kNextFruitDelay); }

void SelectFruits::settle(std::size_t kind, int number) {
    const KindRow& row = kKinds[kind];
    const bool last = number == 4 && row.nextKind.empty();
    // The last fruit celebrates first and settles second, in the same frame.
    if (last) finalCelebrations2();
    engine::Vec2 place = row.places[number - 1];
    move(fruitName(row.kind, number), {.x = place.x, .y = place.y},
         {.time = 0.5, .ease = engine::Ease::Linear, .space = engine::Space::Local});
    if (last) return;
    if (number < 4) {
        invoke(offerName(row.kind, number + 1), kNextFruitDelay);
        return;
    }
    finalCelebrations();
    invoke(offerName(row.nextKind, 1), row.pause);
}

}  // namespace game
