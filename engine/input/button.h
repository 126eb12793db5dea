// Tap button: calls an operation by name when tapped, unless disabled, and
// plays the sound of the object its `sound` names, so every tap is heard.
//
//   obj.button()->setEnabled(false);   // "button" event; taps are ignored
#pragma once

#include <optional>
#include <string>

namespace engine {

class Object;

struct ButtonDef {
    std::string onTap;          // operation name
    std::string target{};       // object whose script receives it; empty = the scene's script object
    std::optional<int> arg{};   // for operations that take one integer (a star's position)
    bool enabled = true;
    std::string sound{};        // object whose sound plays on each tap taken; empty = none
    bool cancel = false;        // closes what it is on: Escape and the back key tap it
};

class Button {
public:
    Button(Object& owner, ButtonDef def);

    const ButtonDef& def() const { return def_; }
    bool enabled() const { return def_.enabled; }
    void setEnabled(bool on);

    // Called by the input router on a completed tap; does nothing when disabled.
    // Records "tap" {name, operation}, plays the tap sound, then calls the
    // operation on the target's script; a missing target, sound object or
    // operation is an "error" event.
    void tap();

private:
    Object* owner_;
    ButtonDef def_;
};

}  // namespace engine
