#include "game/stages/mixing_ingredients.h"

#include <array>
#include <stdexcept>
#include <string>

#include "engine/core/object.h"
#include "game/interaction/fruit_kinds.h"
#include "game/interaction/offer.h"

namespace game {

namespace {

using engine::Ease;
using engine::Space;

constexpr std::string_view kStage = "MixingIngredients";
constexpr std::string_view kPath = "path1";
constexpr std::string_view kHead = "mixingMachine";
constexpr std::string_view kMixer = "mixer";
constexpr std::string_view kMask = "DepthMask";
constexpr engine::Vec3 kShown3{1, 1, 0}, kGone3{0, 0, 0};

// --- the bubbles ---------------------------------------------------------------------------------

constexpr float kBubbleOut = 3.77f;

// One row per bubble: where it comes in to and what it hands on to once it has left.
struct BubbleRow {
    float yIn;
    std::string_view followUp;
};

constexpr std::array<BubbleRow, 5> kBubbles{{
    {1.49f, "applyDragBasketApple"},
    {1.47f, "applyDragSugarPot"},
    {1.47f, "applyDragGlassWater"},
    {1.47f, "applyDragGlassLemon"},
    {1.47f, "enableMixer"},
}};

std::string numbered(std::string_view stem, std::size_t i) {
    return std::string(stem) + std::to_string(i + 1);
}

// The first bubble's voice operation carries no number.
std::string voiceOperation(std::size_t i) {
    return i == 0 ? "playDialougeSound" : numbered("playDialougeSound", i);
}

// The baskets keep their draw order; the pot and the glasses are raised while
// held, with their contents one above them. Every drop only begins the
// object's "<name>Action" sequence.
DragRules mixingDrags() {
    DragRules rules{.holds = {{byTag({"baskets"}), {}, {}, "indication1"}},
                    .drops = {{"rect1", byName(baskets()), {}, {}, true, "indication1"}}};
    for (auto [vessel, layer] : {std::pair{"sugarPot", "sugarLayer"}, std::pair{"glassWater", "waterLayer"},
                                 std::pair{"glassLemon", "lemonLayer"}}) {
        const Orders held{10, layer, 11}, resting{4, layer, 5};
        rules.holds.push_back({byName({vessel}), held, resting, "indication1"});
        rules.drops.push_back({"rect1", byName({vessel}), resting, {}, true, "indication1"});
    }
    return rules;
}

StageConfig stageConfig() {
    StageConfig config{.hints = {"indication1", "indication2", "indication3"}, .drags = mixingDrags()};
    for (std::size_t i = 0; i < kBubbles.size(); ++i) {
        const std::string remove = numbered("removeMsgDialouge", i);
        config.dialogue.push_back({.show = numbered("showMsgDialouge", i),
                                   .voiceOp = voiceOperation(i),
                                   .remove = remove,
                                   .bubble = numbered("msgDialouge", i),
                                   .voice = numbered("dialougeSound", i),
                                   .yIn = kBubbles[i].yIn,
                                   .yOut = kBubbleOut,
                                   .afterVoice = remove,
                                   .afterRemove = std::string(kBubbles[i].followUp)});
    }
    return config;
}

// --- what the player drags -----------------------------------------------------------------------

// The operations that make an object draggable, each run when its bubble has gone.
struct OfferRow {
    std::string_view operation, object;
};

constexpr std::array<OfferRow, 4> kOffers{{
    {"applyDragBasketApple", "basketApple"},
    {"applyDragSugarPot", "sugarPot"},
    {"applyDragGlassWater", "glassWater"},
    {"applyDragGlassLemon", "glassLemon"},
}};

// Objects dropped onto the mixer: the drop operation is named like the
// object and begins the sequence "<object>Action".
constexpr std::array<std::string_view, 6> kDropped{"basketApple", "basketOrange", "basketStrawbery",
                                                   "sugarPot",    "glassWater",   "glassLemon"};

std::string actionOf(std::string_view object) {
    return std::string(object) + "Action";
}

// --- the baskets ---------------------------------------------------------------------------------

constexpr engine::Vec2 kOverMixer{2.01f, 1.210083f};  // local: the basket upside down over the mixer
constexpr float kBasketGone = 6.11f;                  // local x past the right edge
constexpr double kLayerGrowth = 5;

// One row per basket, in line order (the fruit kind of the same index).
struct BasketRow {
    std::string_view layer;  // the fruit layer its pour grows; empty: none
    double restAfterLast;    // wait after the last piece's body
    std::string_view next;   // the basket revealed at its end; empty: the last basket
};

constexpr std::array<BasketRow, kFruitKinds.size()> kBaskets{{
    {"appleLayer", 1, "basketOrange"},
    {"orangeLayer", 1, "basketStrawbery"},
    {"", 0.5, ""},
}};

// The timetable of the twelve pieces sliding out along the path: each slide's
// length, the wait before the piece is given its falling body (0: at once,
// with the slide), and the waits after it (0: none). The last piece's wait is
// its basket's.
struct PieceStep {
    double slide, bodyAfter;
    std::array<double, 2> rest;
};

constexpr std::array<PieceStep, 12> kPieceSteps{{
    {0.1, 0.1, {0.1, 0}},
    {0.2, 0.1, {0.2, 0}},
    {0.2, 0.1, {0.1, 0.2}},
    {0.2, 0.1, {0.1, 0.2}},
    {0.2, 0.1, {0.1, 0.2}},
    {0.2, 0.1, {0.1, 0.2}},
    {0.2, 0.2, {0.1, 0.2}},
    {0.2, 0.1, {0.1, 0.2}},
    {0.2, 0.1, {0.1, 0.2}},
    {0.2, 0.1, {0.1, 0.2}},
    {0.2, 0.1, {0.1, 0.2}},
    {0.2, 0, {0, 0}},
}};

// --- the blendings -------------------------------------------------------------------------------

constexpr double kRound = 0.2;
constexpr float kAlphaStep = 0.03f;
constexpr float kBlendedEnough = 0.9f;
constexpr engine::Vec3 kShakeAmount{0.1f, 0.15f, 0};
constexpr double kShakeTime = 0.25;
constexpr float kHeadDown = 1.28f, kHeadUp = 7.34f;
constexpr double kHeadTravel = 2;

// One row per blending: the flip sequence it starts every round, the layer
// it fades in (whose alpha ends it), the layers it fades out, and how it ends.
struct BlendRow {
    std::string_view sequence, flip;
    std::array<std::string_view, 2> flipped;  // the two layers its flips mirror
    std::string_view fadeIn;
    std::array<std::string_view, 2> fadeOut;  // the first ends transparent; an empty second: none
    bool soundStopsFirst;                     // the order of the stops at the end
    double afterRise;                         // wait after the head starts to rise
    bool revealsVessels;                      // the first: the pot and glasses appear; the second: the wheel
};

constexpr std::array<BlendRow, 2> kBlends{{
    {"mixerAction", "loop1", {"fillLayer", "afterMixLayer"}, "afterMixLayer", {"fillLayer", ""}, false, 0.5, true},
    {"mixerAction2",
     "loop2",
     {"blendedLayer", "afterMixLayer"},
     "blendedLayer",
     {"afterMixLayer", "sugar"},
     true,
     2,
     false},
}};

constexpr std::array<std::string_view, 3> kVessels{"sugarPot", "glassWater", "glassLemon"};
constexpr double kVesselsAppear = 1.5;  // wait between their appearance and bubble 2

// --- the pours -----------------------------------------------------------------------------------

constexpr float kVesselGone = 5.495955f;
constexpr double kVesselTravel = 1;

// One row per vessel: where it pours (world) and how, and what follows once it has left.
struct PourRow {
    std::string_view vessel, content;
    engine::Vec2 at;
    float tilt;
    std::string_view particles, sound;
    std::string_view grows;  // also grown in the mixer while it pours; empty: none
    double pourTime;
    double afterLeaving;
    bool lowersHead;     // the head comes down before the bubble
    std::size_t bubble;  // the bubble shown at the end
};

constexpr std::array<PourRow, 3> kPours{{
    {"sugarPot", "sugarLayer", {0.91f, 0.77f}, -52.8844f, "sugar_particles", "sugarSound", "sugar", 5, 2, false, 2},
    {"glassWater", "waterLayer", {-0.31f, 0.7f}, -72, "water_particles", "waterSound", "", 4, 2, false, 3},
    {"glassLemon", "lemonLayer", {-0.31f, 0.7f}, -72, "lemon_particles", "waterSound", "", 4, 1.5, true, 4},
}};
static_assert(
    [] {
        for (const PourRow& r : kPours)
            if (r.afterLeaving < kVesselTravel) return false;
        return true;
    }(),
    "a vessel is hidden on arriving where it parks, before what follows its leaving");

// --- the opening and the end ---------------------------------------------------------------------

constexpr std::array<std::string_view, 3> kLayersClearAtStart{"afterMixLayer", "blendedLayer", "fillLayer"};
constexpr std::array<std::string_view, 9> kHiddenAtStart{"DepthMask",  "basketOrange", "basketStrawbery",
                                                         "sugarPot",   "sugar",        "glassWater",
                                                         "appleLayer", "orangeLayer",  "glassLemon"};
constexpr double kWheelTurns = 1, kDrain = 3;

}  // namespace

MixingIngredients::MixingIngredients() : StageScript(stageConfig()) {
    JF_OPERATION(machineButton);
    JF_OPERATION(enableMixer);
    JF_OPERATION(wheelButton);
    JF_OPERATION(wheelButtonAction);
    for (const OfferRow& row : kOffers)
        expose(std::string(row.operation), [this, row] { offerForDrag(*this, row.object); });
    for (std::string_view object : kDropped)
        expose(std::string(object), [this, object] { startSequence(actionOf(object)); });
    for (std::size_t b = 0; b < kBaskets.size(); ++b)
        exposeSequence(actionOf(kFruitKinds[b].basket), [this, b] { return tipBasket(b); });
    for (std::size_t i = 0; i < kBlends.size(); ++i) {
        exposeSequence(std::string(kBlends[i].sequence), [this, i] { return blend(i); });
        exposeSequence(std::string(kBlends[i].flip), [this, i] { return flip(i); });
    }
    for (std::size_t v = 0; v < kPours.size(); ++v)
        exposeSequence(actionOf(kPours[v].vessel), [this, v] { return pour(v); });
}

StageNames MixingIngredients::declaredNames() const {
    StageNames names{.objects = {std::string(kStage), std::string(kHead), std::string(kMixer), std::string(kMask),
                                 "machineButton", "wheelButton", "rect1"},
                     .sounds = {"blenderSound", "pick", "drop", "tipSound", "headSound", "drainSound"},
                     .operations = {"machineButton", "wheelButton"},
                     .paths = {std::string(kPath)}};
    for (std::size_t b = 0; b < kBaskets.size(); ++b) {
        const FruitKind& kind = kFruitKinds[b];
        names.objects.emplace_back(kind.basket);
        names.objects.push_back(kind.pieces());
        for (std::size_t k = 1; k <= kPieceSteps.size(); ++k) names.objects.push_back(kind.piece(static_cast<int>(k)));
        if (!kBaskets[b].layer.empty()) names.objects.emplace_back(kBaskets[b].layer);
    }
    for (const BlendRow& row : kBlends) {
        names.objects.emplace_back(row.fadeIn);
        for (auto layer : row.fadeOut)
            if (!layer.empty()) names.objects.emplace_back(layer);
    }
    for (const PourRow& row : kPours) {
        names.objects.insert(names.objects.end(),
                             {std::string(row.vessel), std::string(row.content), std::string(row.particles)});
        names.sounds.emplace_back(row.sound);
        if (!row.grows.empty()) names.objects.emplace_back(row.grows);
    }
    for (const OfferRow& row : kOffers) names.operations.emplace_back(row.operation);
    for (std::string_view object : kDropped) names.operations.push_back(actionOf(object));
    return names;
}

void MixingIngredients::opening() {
    enableButton("machineButton", false);
    enableButton(kMixer, false);
    for (auto layer : kLayersClearAtStart) hide(layer);
    for (auto object : kHiddenAtStart) setLocalScale(object, kGone3);
    showBubble(0);
}

engine::Sequence MixingIngredients::tipBasket(std::size_t basket) {
    const FruitKind& kind = kFruitKinds[basket];
    const BasketRow& row = kBaskets[basket];
    move(kind.basket, {.x = kOverMixer.x, .y = kOverMixer.y}, {.time = 1, .ease = Ease::Linear, .space = Space::Local});
    co_await engine::wait(1);
    setLocalEuler(kind.basket, {0, 0, 180});
    playSound("tipSound");
    co_await engine::wait(0.2);
    setLocalScale(kMask, kShown3);
    // From here the pieces no longer ride with the basket.
    setParent(kind.pieces(), kStage);
    if (!row.layer.empty()) scale(row.layer, {.x = 1, .y = 1}, {.time = kLayerGrowth, .ease = Ease::Linear});
    for (std::size_t k = 0; k < kPieceSteps.size(); ++k) {
        const PieceStep& step = kPieceSteps[k];
        const std::string piece = kind.piece(static_cast<int>(k + 1));
        moveAlongPath(piece, kPath, {.time = step.slide, .ease = Ease::Linear});
        if (step.bodyAfter > 0) co_await engine::wait(step.bodyAfter);
        addFallingBody(piece);
        if (k + 1 == kPieceSteps.size()) {
            co_await engine::wait(row.restAfterLast);
            break;
        }
        for (double rest : step.rest)
            if (rest > 0) co_await engine::wait(rest);
    }
    finalCelebrations();
    if (row.next.empty()) {
        for (const BasketRow& earlier : kBaskets)
            if (!earlier.layer.empty()) hide(earlier.layer);
        show("fillLayer");
    }
    move(kind.basket, {.x = kBasketGone}, {.time = 1, .ease = Ease::Linear, .space = Space::Local});
    co_await engine::wait(2);
    if (!row.next.empty()) {
        setLocalScale(kMask, kGone3);
        setLocalScale(row.next, kShown3);
        offerForDrag(*this, row.next);
        co_return;
    }
    moveHead(kHeadDown);
    co_await engine::wait(2);
    show("indication2");
    enableButton("machineButton", true);
    setLocalScale(kMask, kGone3);
}

// The head runs along its rod with its motor humming.
void MixingIngredients::moveHead(float y) {
    move(kHead, {.y = y}, {.time = kHeadTravel, .ease = Ease::Linear});
    playSound("headSound");
}

void MixingIngredients::machineButton() {
    hide("indication2");
    enableButton("machineButton", false);
    const std::int32_t before = count;
    count += 1;
    if (before == 0) startSequence(kBlends[0].sequence);
    if (count == 2) startSequence(kBlends[1].sequence);
}

void MixingIngredients::fade(std::string_view layer, float by) {
    const engine::Sprite* sprite = find(layer).sprite();
    if (!sprite) throw std::runtime_error("object \"" + std::string(layer) + "\" has no sprite");
    setColour(layer, {1, 1, 1, sprite->colour().a + by});
}

// The blending shakes the mixer anew every round. Shakes of one object add
// up in the tween library and a stopped one stays where it swung to, so each
// round puts the mixer back at rest before its shake, and so does the end:
// the mixer trembles as hard in the last round as in the first and stands at
// its own size afterwards.
void MixingIngredients::restartShake(engine::Vec3 rest) {
    stopTweens(kMixer);
    setLocalScale(kMixer, rest);
    shakeScale(kMixer, kShakeAmount, {.time = kShakeTime, .ease = Ease::Linear, .loop = engine::LoopType::Loop});
}

void MixingIngredients::stopShake(engine::Vec3 rest) {
    stopTweens(kMixer);
    setLocalScale(kMixer, rest);
}

engine::Sequence MixingIngredients::blend(std::size_t blending) {
    const BlendRow& row = kBlends[blending];
    const engine::Vec3 rest = find(kMixer).localScale();
    co_await engine::wait(0.3);
    do {
        playSound("blenderSound");
        restartShake(rest);
        co_await engine::wait(kRound);
        startSequence(row.flip);
        fade(row.fadeIn, kAlphaStep);
        for (auto layer : row.fadeOut)
            if (!layer.empty()) fade(layer, -kAlphaStep);
    } while (find(row.fadeIn).sprite()->colour().a < kBlendedEnough);
    if (row.soundStopsFirst) {
        stopSound("blenderSound");
        stopSequences(row.flip);
        stopShake(rest);
    } else {
        stopShake(rest);
        stopSequences(row.flip);
        stopSound("blenderSound");
    }
    show(row.fadeIn);
    hide(row.fadeOut[0]);
    co_await engine::wait(0.3);
    finalCelebrations();
    moveHead(kHeadUp);
    co_await engine::wait(row.afterRise);
    if (!row.revealsVessels) {
        show("indication3");
        enableButton("wheelButton", true);
        co_return;
    }
    for (auto vessel : kVessels) setLocalScale(vessel, kShown3);
    co_await engine::wait(kVesselsAppear);
    showBubble(1);
}

engine::Sequence MixingIngredients::flip(std::size_t blending) {
    const BlendRow& row = kBlends[blending];
    co_await engine::wait(0.1);
    for (auto layer : row.flipped) setLocalScale(layer, {1, 1, 0});
    co_await engine::wait(0.1);
    for (auto layer : row.flipped) setLocalScale(layer, {-1, 1, 0});
    startSequence(row.flip);
}

engine::Sequence MixingIngredients::pour(std::size_t vessel) {
    const PourRow& row = kPours[vessel];
    move(row.vessel, {.x = row.at.x, .y = row.at.y}, {.time = 1, .ease = Ease::Linear});
    co_await engine::wait(1);
    setLocalEuler(row.vessel, {0, 0, row.tilt});
    playParticles(row.particles);
    playSound(row.sound);
    scale(row.content, {.x = 0, .y = 0}, {.time = row.pourTime, .ease = Ease::Linear});
    if (!row.grows.empty()) scale(row.grows, {.x = 1, .y = 1}, {.time = row.pourTime, .ease = Ease::Linear});
    co_await engine::wait(row.pourTime);
    finalCelebrations();
    stopParticles(row.particles);
    stopSound(row.sound);
    co_await engine::wait(0.5);
    move(row.vessel, {.x = kVesselGone}, {.time = kVesselTravel, .ease = Ease::Linear});
    // Parked there its left edge is still just inside the view: once there, it is hidden.
    co_await engine::wait(kVesselTravel);
    hide(row.vessel);
    co_await engine::wait(row.afterLeaving - kVesselTravel);
    if (row.lowersHead) {
        moveHead(kHeadDown);
        co_await engine::wait(2);
    }
    showBubble(row.bubble);
}

void MixingIngredients::enableMixer() {
    show("indication2");
    enableButton("machineButton", true);
}

void MixingIngredients::wheelButton() {
    hide("indication3");
    enableButton("wheelButton", false);
    rotate("wheelButton", {.z = -1500}, {.speed = 20, .space = Space::Local});
    startSequence("wheelButtonAction");
}

engine::Sequence MixingIngredients::wheelButtonAction() {
    co_await engine::wait(kWheelTurns);
    stopTweens("wheelButton");
    scale("blendedLayer", {.x = 0, .y = 0}, {.time = kDrain, .ease = Ease::Linear});
    playSound("drainSound");
    co_await engine::wait(kDrain);
    finalCelebrations2();
}

}  // namespace game
