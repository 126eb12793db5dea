// The parents' corner: a small button in the menu's top corner opens, behind
// the grown-up check, a panel where a parent switches the music, the sounds
// and the voice off or on, reads the privacy notice, and finds the about page
// (the game's version, the libraries it ships and their licences).
//
// The three switches are kept in the store, 1 on and 0 off, a missing key
// meaning on, and take effect at once through the engine's sound categories:
// music off plays the music silent, so nothing a script does changes.
//
//   applySoundSwitches(engine);   // at start-up, from what the store holds
#pragma once

#include <string_view>

#include "engine/core/object.h"
#include "engine/data/component_registry.h"
#include "engine/script/script.h"

namespace engine {
class Engine;
class Store;
}  // namespace engine

namespace game {

// The menu's button that opens the corner, for grown-ups only.
inline constexpr const char* kParentsButton = "parentsButton";

inline constexpr const char* kMusicOn = "MusicOn";
inline constexpr const char* kSoundsOn = "SoundsOn";
inline constexpr const char* kVoiceOn = "VoiceOn";

// A switch's state as the store holds it: off only when it holds 0.
bool switchOn(const engine::Store& store, const char* key);
// Sets the engine's sound categories from the store's three switches.
void applySoundSwitches(engine::Engine& engine);

// On the object "ParentsCorner" of the menu; its buttons name its operations.
// `layer` is the panel's root (inactive until a grown-up has answered),
// `about` the about page over the panel, `version` where its digits go.
class ParentsCorner : public engine::Script, public engine::Configurable {
public:
    ParentsCorner();
    std::string_view typeName() const override { return "ParentsCorner"; }
    void setField(std::string_view name, const engine::FieldValue& value) override;

    void openParents();     // the menu's button: the grown-up check, then the panel
    void closeParents();
    // musicSwitch, soundsSwitch, voiceSwitch: each flips its switch (one routine over a table).
    void parentsPrivacy();  // the panel gives way to the menu's privacy notice
    void parentsAbout();
    void closeAbout();

    engine::ObjectRef layer;
    engine::ObjectRef about;
    engine::ObjectRef version;

private:
    void showPanel();
    void flip(const char* key);
    void showSwitches();
};

}  // namespace game
