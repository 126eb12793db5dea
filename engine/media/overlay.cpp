/*
 * Holds the cards above the scene in the order they were shown, newest last. A press on the close
 * button and a time that has run out both end in close(), which takes the card out and runs its
 * callback; that callback may change the list, so no iterator into it is used afterwards.
 */
#include "engine/media/overlay.h"

#include <algorithm>

namespace engine {

void Overlays::show(Overlay o) {
    // A replaced card goes without its onClosed, and the new one is put on top.
    std::erase_if(shown_, [&](const Overlay& s) { return s.id == o.id; });
    shown_.push_back(std::move(o));
}

void Overlays::close(const std::string& id) {
    auto it = std::find_if(shown_.begin(), shown_.end(), [&](const Overlay& s) { return s.id == id; });
    if (it == shown_.end()) return;
    // The card is gone before its callback runs, which may show the next one.
    std::function<void()> onClosed = std::move(it->onClosed);
    shown_.erase(it);
    if (onClosed) onClosed();
}

void Overlays::closeDue(double now) {
    // Closing runs callbacks that may show other cards: look again after each.
    for (;;) {
        auto due = std::find_if(shown_.begin(), shown_.end(), [&](const Overlay& o) { return now + 1e-9 >= o.closesAt; });
        if (due == shown_.end()) return;
        std::string id = due->id;
        close(id);
    }
}

bool Overlays::blocking() const {
    return std::any_of(shown_.begin(), shown_.end(), [](const Overlay& o) { return o.kind == OverlayKind::FullScreen; });
}

Rect Overlays::closeButtonArea() { return {{0.90f, 0.03f}, {0.97f, 0.15f}}; }

Rect Overlays::stripArea() { return {{0, 0}, {1, kTopStripHeight}}; }

bool Overlays::covers(Vec2 normalised) const {
    if (blocking()) return true;
    return std::any_of(shown_.begin(), shown_.end(), [&](const Overlay& o) {
        return o.kind == OverlayKind::TopStrip && stripArea().contains(normalised);
    });
}

void Overlays::press(Vec2 normalised, double now) {
    // Searched from the back, so the newest full-screen card takes the press, even while it cannot
    // be closed yet.
    auto top = std::find_if(shown_.rbegin(), shown_.rend(), [](const Overlay& o) { return o.kind == OverlayKind::FullScreen; });
    if (top == shown_.rend() || now < top->closableAt || !closeButtonArea().contains(normalised)) return;
    close(top->id);
}

}  // namespace engine
