/*
 * Turns stored on/off values into sounding or silent sound categories, and runs the panel where
 * they are changed. The store holds the only copy of each switch's state: a tap writes the
 * opposite value, then the sounds and the pictures are both read again from it, so the two agree.
 * One table drives the buttons, the sounds and the pictures. The panel opens only through the
 * grown-up check, and its three object fields must be set before the operations that use them run.
 */
#include "game/shell/parents_corner.h"

#include <array>
#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/shell/grown_up_check.h"

namespace game {
namespace {

using engine::SoundCategory;

// One row per switch: the operation its button calls, its store key, its
// object on the panel, and the sound categories it turns off and on.
struct SwitchRow {
    const char* operation;
    const char* key;
    const char* object;
    std::array<SoundCategory, 2> categories;
    // How many entries of categories count. A row with one category leaves the second entry
    // zero-filled, and that filler must not be switched.
    std::size_t count;
};

constexpr std::array<SwitchRow, 3> kSwitches = {{
    {"musicSwitch", kMusicOn, "musicSwitch", {SoundCategory::Music}, 1},
    {"soundsSwitch", kSoundsOn, "soundsSwitch", {SoundCategory::Effects, SoundCategory::Interface}, 2},
    {"voiceSwitch", kVoiceOn, "voiceSwitch", {SoundCategory::Voice}, 1},
}};

#ifndef JF_VERSION
// Each character must be a dot or have its own gate_digit_ image, or art throws while the about
// page is being built.
#define JF_VERSION "0"
#endif
constexpr std::string_view kVersion = JF_VERSION;
// The version's digits on the about page, smaller than the check's answers.
constexpr float kVersionScale = 0.55f;

engine::ImageInfo art(engine::Engine& engine, const std::string& image) {
    const engine::ImageInfo* info = engine.catalogue().image(image);
    if (!info) throw std::runtime_error("the parents' corner's image \"" + image + "\" is not in the catalogue");
    return *info;
}

}  // namespace

bool switchOn(const engine::Store& store, const char* key) { return store.get(key, 1) != 0; }

void applySoundSwitches(engine::Engine& engine) {
    for (const SwitchRow& row : kSwitches)
        for (std::size_t i = 0; i < row.count; ++i)
            engine.sounds().setOn(row.categories[i], switchOn(engine.store(), row.key));
}

ParentsCorner::ParentsCorner() {
    JF_OPERATION(openParents);
    JF_OPERATION(closeParents);
    JF_OPERATION(parentsPrivacy);
    JF_OPERATION(parentsAbout);
    JF_OPERATION(closeAbout);
    // The handler keeps the key's pointer, not a copy of the text, so the table's keys must be
    // constants that live as long as the program.
    for (const SwitchRow& row : kSwitches) expose(row.operation, [this, key = row.key] { flip(key); });
}

void ParentsCorner::setField(std::string_view name, const engine::FieldValue& value) {
    if (name == "layer") layer = std::get<engine::ObjectRef>(value);
    if (name == "about") about = std::get<engine::ObjectRef>(value);
    if (name == "version") version = std::get<engine::ObjectRef>(value);
}

void ParentsCorner::openParents() {
    askGrownUp(engine(), kForParents, [this] { showPanel(); });
}

void ParentsCorner::showPanel() {
    showSwitches();
    // Hidden before the panel shows, because closing the panel leaves the about page as it was and
    // it would come back with the panel.
    engine::need(about, "about").setActive(false);
    engine::need(layer, "layer").setActive(true);
}

void ParentsCorner::closeParents() { engine::need(layer, "layer").setActive(false); }

void ParentsCorner::flip(const char* key) {
    engine::Engine& e = engine();
    // A missing key reads as 1, so the first tap stores 0 and the next stores 1.
    e.store().set(key, switchOn(e.store(), key) ? 0 : 1);
    applySoundSwitches(e);
    showSwitches();
}

void ParentsCorner::showSwitches() {
    for (const SwitchRow& row : kSwitches)
        find(row.object).sprite()->setImage(art(engine(), switchOn(engine().store(), row.key) ? "switch_on" : "switch_off"));
}

void ParentsCorner::parentsPrivacy() {
    closeParents();
    // The menu's own notice, with its link behind the check like every other.
    Script* menu = engine::scriptWithOperation(scene().find(scene().scriptName()), "policy");
    if (!menu) throw std::runtime_error("\"" + scene().scriptName() + "\" has no operation \"policy\"");
    menu->call("policy");
}

void ParentsCorner::parentsAbout() {
    engine::Object& digits = engine::need(version, "version");
    // The digits are built on the first opening only; later ones find the children and just show
    // the page.
    if (digits.children().empty()) {
        // Digits advance by the scaled width of the zero, so they stand in even columns, while a
        // dot takes only its own width. With a zero 100 wide and a dot 40, "1.2" has left edges at
        // 0, 55 and 77.
        float width = art(engine(), "gate_digit_0").size.x * kVersionScale;
        float x = 0;
        for (char ch : kVersion) {
            std::string image = ch == '.' ? "gate_digit_dot" : std::string("gate_digit_") + ch;
            engine::ImageInfo info = art(engine(), image);
            engine::Object& d = scene().create(digits.name() + "Digit" + std::to_string(digits.children().size() + 1), {}, &digits);
            float w = info.size.x * kVersionScale;
            // x is the left edge and the position is the centre, hence the added half width.
            d.setLocalPosition({x + w / 2, 0, 0});
            d.setLocalScale({kVersionScale, kVersionScale, 1});
            const engine::Sprite* page = engine::need(about, "about").sprite();
            // One step above the page's own order, so the page does not cover the digits.
            d.setSprite(info, engine::kShown, page ? page->order() + 1 : 0);
            x += ch == '.' ? w : width;
        }
    }
    engine::need(about, "about").setActive(true);
}

void ParentsCorner::closeAbout() { engine::need(about, "about").setActive(false); }

}  // namespace game
