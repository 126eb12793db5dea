/*
 * Turns a SlotFillingConfig into a working stage: the constructor adds the line's drag rules and
 * names to the family's config, then exposes the drop operation and one placing sequence per item.
 * A drop runs the counted operation, which starts place(n) in the derived class.
 */
#include "game/stages/slot_filling.h"

#include <utility>

#include "game/interaction/offer.h"

namespace game {

namespace {

constexpr const char* kZone = "rect1";

// The line's drag rules, hint and names beside the stage's own.
StageConfig withLine(StageConfig family, const SlotFillingConfig& line) {
    family.hints.push_back(line.hint);
    family.drags.holds.push_back(
        {.object = byTag({line.tag}), .onPress = {.object = 10}, .onRelease = {.object = line.restingOrder}, .hint = line.hint});
    family.drags.drops.push_back(
        {.zone = kZone, .object = byTag({line.tag}), .onDrop = Orders{}, .operation = line.drop, .hint = line.hint});
    for (int n = 1; n <= line.items; ++n) {
        family.names.objects.push_back(line.item + std::to_string(n));
        family.names.operations.push_back(line.place + std::to_string(n));
    }
    return family;
}

}  // namespace

// The base is initialised before line_, so withLine reads line while it is still whole; only
// afterwards is it moved from.
SlotFilling::SlotFilling(StageConfig family, SlotFillingConfig line)
    : StageScript(withLine(std::move(family), line)), line_(std::move(line)) {
    expose(line_.drop, [this] {
        startCounted(line_.items, [this](int n) { return line_.place + std::to_string(n); });
    });
    for (int n = 1; n <= line_.items; ++n)
        exposeSequence(line_.place + std::to_string(n), [this, n] { return place(n); });
}

std::string SlotFilling::item(int n) const { return line_.item + std::to_string(n); }

engine::TweenHandle SlotFilling::glideIntoSlot(int n) {
    // Slots are reused in turn: with 4 slots, item 5 takes index (5 - 1) % 4 = 0. The list must
    // not be empty, since its size is the divisor.
    const Slot& slot = line_.slots[static_cast<std::size_t>(n - 1) % line_.slots.size()];
    setOrder(item(n), slot.order);
    return move(item(n), {.x = slot.x, .y = slot.y},
                {.time = kGlide, .ease = engine::Ease::Linear, .space = engine::Space::Local});
}

void SlotFilling::offer(int n) { offerForDrag(*this, item(n)); }

}  // namespace game
