// The three kinds of fruit that travel down the line, with the names every
// stage and the drag rules derive from them: "apple3", "applePiece7",
// "ApplePieces", "apple_3_Drag", "basketApple".
//
//   for (const FruitKind& kind : kFruitKinds) exposeOffers(*this, kind);
//   find(kFruitKinds[1].fruit(2));  // "orange2"
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/interaction/scene_names.h"

namespace engine {
class Script;
}

namespace game {

struct FruitKind {
    std::string_view kind;    // "apple": the stem of the fruit and piece names
    std::string_view tag;     // the tag the drag rules take the kind's fruit by
    std::string_view title;   // "Apple": the stem inside camel-case names ("cuttingApple1")
    std::string_view basket;  // the kind's basket

    std::string fruit(int n) const { return std::string(kind) + std::to_string(n); }
    std::string piece(int n) const { return std::string(kind) + "Piece" + std::to_string(n); }
    std::string pieces() const { return std::string(title) + "Pieces"; }
    std::string offer(int n) const { return std::string(kind) + "_" + std::to_string(n) + "_Drag"; }
};

inline constexpr int kFruitsPerKind = 4;
inline constexpr int kPiecesPerFruit = 3;
inline constexpr int kPiecesPerKind = kFruitsPerKind * kPiecesPerFruit;

// In the order the line handles them.
inline constexpr std::array<FruitKind, 3> kFruitKinds{{
    {"apple", "apples", "Apple", "basketApple"},
    {"orange", "oranges", "Orange", "basketOrange"},
    {"strawbery", "strawbery", "Strawbery", "basketStrawbery"},
}};

// Registers "<kind>_1_Drag" .. "<kind>_4_Drag" on the stage: each offers that
// fruit (the drag component with its pulse).
void exposeOffers(engine::Script& stage, const FruitKind& kind);

// "apple1".."apple4" for one kind; every fruit of every kind, in line order;
// the kinds' tags; their baskets.
std::vector<std::string> fruitsOf(const FruitKind& kind);
std::vector<std::string> allFruits();
std::vector<std::string> fruitTags();
std::vector<std::string> baskets();

// The names of every kind a stage uses, for its StageNames: the fruits, the
// baskets, the pieces with their group ("ApplePieces").
struct KindParts {
    bool fruits = false, baskets = false, pieces = false;
};
StageNames namesOfKinds(KindParts parts);

}  // namespace game
