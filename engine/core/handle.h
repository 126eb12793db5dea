// Generation-checked handles: a small value naming one thing that something
// else owns (an object, a component, a tween, a running sequence), which
// tells whoever holds it whether that thing is still there. A slot freed and
// used again moves its generation on, so an old handle to it finds nothing
// instead of the newcomer.
//
//   HandleTable<Tween> table;
//   HandleId id = table.add(&tween);
//   if (Tween* t = table.get(id)) ...;   // nullptr once removed
//   table.remove(id);
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

struct HandleId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0: names nothing

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(HandleId, HandleId) = default;
};

struct HandleIdHash {
    std::size_t operator()(HandleId id) const {
        return std::hash<std::uint64_t>{}((std::uint64_t(id.slot) << 32) | id.generation);
    }
};

template <class T>
class HandleTable {
public:
    [[nodiscard]] HandleId add(T* item) {
        std::uint32_t slot;
        if (free_.empty()) {
            slot = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({});
        } else {
            slot = free_.back();
            free_.pop_back();
        }
        slots_[slot].item = item;
        return {slot, slots_[slot].generation};
    }

    void remove(HandleId id) {
        if (!get(id)) return;
        Slot& s = slots_[id.slot];
        s.item = nullptr;
        if (++s.generation == 0) s.generation = 1;  // 0 stays "nothing"
        free_.push_back(id.slot);
    }

    [[nodiscard]] T* get(HandleId id) const {
        if (!id || id.slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.slot];
        return s.generation == id.generation ? s.item : nullptr;
    }

private:
    struct Slot {
        T* item = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace engine
