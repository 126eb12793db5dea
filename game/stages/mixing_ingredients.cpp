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

constexpr struct {
    ObjectName stage{"MixingIngredients"}, head{"mixingMachine"}, mixer{"mixer"}, mask{"DepthMask"};
    ObjectName mixerButton{"machineButton"}, wheel{"wheelButton"}, fill{"fillLayer"}, blended{"blendedLayer"};
    SoundName blender{"blenderSound"}, tip{"tipSound"}, hum{"headSound"}, drain{"drainSound"};
    PathName chute{"path1"};
} kScene;
constexpr engine::Vec3 kShown3{1, 1, 0}, kGone3{0, 0, 0};

// --- the bubbles ---------------------------------------------------------------------------------

constexpr float kBubbleOut = 3.77f;

// One row per bubble: where it comes in to and what it hands on to once it has left.
struct BubbleRow {
    float yIn;
    OperationName followUp;
};

constexpr std::array<BubbleRow, 5> kBubbles{{
    {1.49f, {"applyDragBasketApple"}},
    {1.47f, {"applyDragSugarPot"}},
    {1.47f, {"applyDragGlassWater"}},
    {1.47f, {"applyDragGlassLemon"}},
    {1.47f, {"enableMixer"}},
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
    DragRules rules;
    rules.holds.push_back({.object = byTag({"baskets"}), .hint = "indication1"});
    rules.drops.push_back({.zone = "rect1", .object = byName(baskets()), .onDrop = Orders{}, .beginsAction = true, .hint = "indication1"});
    for (auto [vessel, layer] : {std::pair{"sugarPot", "sugarLayer"}, std::pair{"glassWater", "waterLayer"},
                                 std::pair{"glassLemon", "lemonLayer"}}) {
        const Orders held{10, layer, 11}, resting{4, layer, 5};
        rules.holds.push_back({byName({vessel}), held, resting, "indication1"});
        rules.drops.push_back({"rect1", byName({vessel}), resting, {}, true, "indication1"});
    }
    return rules;
}

StageNames tableNames();

StageConfig stageConfig() {
    StageConfig config{
        .hints = {"indication1", "indication2", "indication3"}, .drags = mixingDrags(), .names = tableNames()};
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
                                   .afterRemove = kBubbles[i].followUp.str()});
    }
    return config;
}

// --- what the player drags -----------------------------------------------------------------------

// The operations that make an object draggable, each run when its bubble has gone.
struct OfferRow {
    std::string_view operation;
    ObjectName object;
};

constexpr std::array<OfferRow, 4> kOffers{{
    {"applyDragBasketApple", {"basketApple"}},
    {"applyDragSugarPot", {"sugarPot"}},
    {"applyDragGlassWater", {"glassWater"}},
    {"applyDragGlassLemon", {"glassLemon"}},
}};

std::string actionOf(std::string_view object) { return std::string(object) + "Action"; }

// --- the baskets ---------------------------------------------------------------------------------

constexpr engine::Vec2 kOverMixer{2.01f, 1.210083f};  // local: the basket upside down over the mixer
constexpr float kBasketGone = 6.11f;                  // local x past the right edge
constexpr double kLayerGrowth = 5;

// One row per basket, in line order (the fruit kind of the same index; the
// next kind's basket is revealed at its end).
struct BasketRow {
    ObjectName layer;      // the fruit layer its pour grows; empty: none
    double restAfterLast;  // wait after the last piece's body
};

constexpr std::array<BasketRow, kFruitKinds.size()> kBaskets{{
    {{"appleLayer"}, 1},
    {{"orangeLayer"}, 1},
    {{""}, 0.5},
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
    std::array<ObjectName, 2> flipped;  // the two layers its flips mirror
    ObjectName fadeIn;
    std::array<ObjectName, 2> fadeOut;  // the first ends transparent; an empty second: none
    bool soundStopsFirst;                     // the order of the stops at the end
    double afterRise;                         // wait after the head starts to rise
    bool revealsVessels;                      // the first: the pot and glasses appear; the second: the wheel
};

constexpr std::array<BlendRow, 2> kBlends{{
    {"mixerAction", "loop1", {{{"fillLayer"}, {"afterMixLayer"}}}, {"afterMixLayer"}, {{{"fillLayer"}, {""}}}, false,
     0.5, true},
    {"mixerAction2",
     "loop2",
     {{{"blendedLayer"}, {"afterMixLayer"}}},
     {"blendedLayer"},
     {{{"afterMixLayer"}, {"sugar"}}},
     true,
     2,
     false},
}};

constexpr double kVesselsAppear = 1.5;  // wait between their appearance and bubble 2

// --- the pours -----------------------------------------------------------------------------------

constexpr float kVesselGone = 5.495955f;
constexpr double kVesselTravel = 1;

// One row per vessel, in the order they come: where it pours (world) and
// how, and what follows once it has left.
struct PourRow {
    ObjectName vessel, content;
    engine::Vec2 at;
    float tilt;
    ObjectName particles;
    SoundName sound;
    ObjectName grows;  // also grown in the mixer while it pours; empty: none
    double pourTime;
    double afterLeaving;
    bool lowersHead;     // the head comes down before the bubble
    std::size_t bubble;  // the bubble shown at the end
};

constexpr std::array<PourRow, 3> kPours{{
    {{"sugarPot"}, {"sugarLayer"}, {0.91f, 0.77f}, -52.8844f, {"sugar_particles"}, {"sugarSound"}, {"sugar"}, 5, 2, false, 2},
    {{"glassWater"}, {"waterLayer"}, {-0.31f, 0.7f}, -72, {"water_particles"}, {"waterSound"}, {""}, 4, 2, false, 3},
    {{"glassLemon"}, {"lemonLayer"}, {-0.31f, 0.7f}, -72, {"lemon_particles"}, {"waterSound"}, {""}, 4, 1.5, true, 4},
}};
static_assert(
    [] {
        for (const PourRow& r : kPours)
            if (r.afterLeaving < kVesselTravel) return false;
        return true;
    }(),
    "a vessel is hidden on arriving where it parks, before what follows its leaving");

// --- the opening and the end ---------------------------------------------------------------------

constexpr std::array<ObjectName, 3> kLayersClearAtStart{{{"afterMixLayer"}, {"blendedLayer"}, {"fillLayer"}}};
constexpr std::array<ObjectName, 9> kHiddenAtStart{{{"DepthMask"},
                                                    {"basketOrange"},
                                                    {"basketStrawbery"},
                                                    {"sugarPot"},
                                                    {"sugar"},
                                                    {"glassWater"},
                                                    {"appleLayer"},
                                                    {"orangeLayer"},
                                                    {"glassLemon"}}};
constexpr double kWheelTurns = 1, kDrain = 3;

StageNames tableNames() {
    return namesIn(kScene, kBubbles, kOffers, kBaskets, kBlends, kPours, kLayersClearAtStart, kHiddenAtStart)
        .add(namesOfKinds({.baskets = true, .pieces = true}));
}

}  // namespace

MixingIngredients::MixingIngredients() : StageScript(stageConfig()) {
    JF_OPERATION(machineButton);
    JF_OPERATION(enableMixer);
    JF_OPERATION(wheelButton);
    JF_OPERATION(wheelButtonAction);
    for (const OfferRow& row : kOffers)
        expose(std::string(row.operation), [this, row] { offerForDrag(*this, row.object); });
    // A drop onto the mixer calls the operation named like the object, which begins "<object>Action".
    for (std::size_t b = 0; b < kBaskets.size(); ++b) {
        const std::string_view basket = kFruitKinds[b].basket;
        expose(std::string(basket), [this, basket] { startSequence(actionOf(basket)); });
        exposeSequence(actionOf(basket), [this, b] { return tipBasket(b); });
    }
    for (std::size_t v = 0; v < kPours.size(); ++v) {
        const std::string_view vessel = kPours[v].vessel;
        expose(std::string(vessel), [this, vessel] { startSequence(actionOf(vessel)); });
        exposeSequence(actionOf(vessel), [this, v] { return pour(v); });
    }
    for (std::size_t i = 0; i < kBlends.size(); ++i) {
        exposeSequence(std::string(kBlends[i].sequence), [this, i] { return blend(i); });
        exposeSequence(std::string(kBlends[i].flip), [this, i] { return flip(i); });
    }
}

void MixingIngredients::opening() {
    enableButton(kScene.mixerButton, false);
    enableButton(kScene.mixer, false);
    for (ObjectName layer : kLayersClearAtStart) hide(layer);
    for (ObjectName object : kHiddenAtStart) setLocalScale(object, kGone3);
    showBubble(0);
}

engine::Sequence MixingIngredients::tipBasket(std::size_t basket) {
    const FruitKind& kind = kFruitKinds[basket];
    const BasketRow& row = kBaskets[basket];
    const bool last = basket + 1 == kBaskets.size();
    co_await move(kind.basket, {.x = kOverMixer.x, .y = kOverMixer.y},
                  {.time = 1, .ease = Ease::Linear, .space = Space::Local});
    setLocalEuler(kind.basket, {0, 0, 180});
    playSound(kScene.tip);
    co_await engine::wait(0.2);
    setLocalScale(kScene.mask, kShown3);
    // From here the pieces no longer ride with the basket.
    setParent(kind.pieces(), kScene.stage);
    if (!row.layer.text.empty()) scale(row.layer, {.x = 1, .y = 1}, {.time = kLayerGrowth, .ease = Ease::Linear});
    for (std::size_t k = 0; k < kPieceSteps.size(); ++k) {
        const PieceStep& step = kPieceSteps[k];
        const std::string piece = kind.piece(static_cast<int>(k + 1));
        moveAlongPath(piece, kScene.chute, {.time = step.slide, .ease = Ease::Linear});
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
    if (last) {
        for (const BasketRow& earlier : kBaskets)
            if (!earlier.layer.text.empty()) hide(earlier.layer);
        show(kScene.fill);
    }
    move(kind.basket, {.x = kBasketGone}, {.time = 1, .ease = Ease::Linear, .space = Space::Local});
    co_await engine::wait(2);
    if (!last) {
        const std::string_view next = kFruitKinds[basket + 1].basket;
        setLocalScale(kScene.mask, kGone3);
        setLocalScale(next, kShown3);
        offerForDrag(*this, next);
        co_return;
    }
    co_await moveHead(kHeadDown);
    offerTap("indication2", kScene.mixerButton);
    setLocalScale(kScene.mask, kGone3);
}

// The head runs along its rod with its motor humming.
engine::TweenHandle MixingIngredients::moveHead(float y) {
    engine::TweenHandle travel = move(kScene.head, {.y = y}, {.time = kHeadTravel, .ease = Ease::Linear});
    playSound(kScene.hum);
    return travel;
}

void MixingIngredients::machineButton() {
    hide("indication2");
    enableButton(kScene.mixerButton, false);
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

// Each round shakes the mixer anew; a new shake takes over from the last
// (engine/tween/tween.h). A stopped shake stays where it swung to, so the
// end puts the mixer back at its own size.
void MixingIngredients::stopShake(engine::Vec3 rest) {
    stopTweens(kScene.mixer);
    setLocalScale(kScene.mixer, rest);
}

engine::Sequence MixingIngredients::blend(std::size_t blending) {
    const BlendRow& row = kBlends[blending];
    const engine::Vec3 rest = find(kScene.mixer).localScale();
    co_await engine::wait(0.3);
    do {
        playSound(kScene.blender);
        shakeScale(kScene.mixer, kShakeAmount, {.time = kShakeTime, .ease = Ease::Linear, .loop = engine::LoopType::Loop});
        co_await engine::wait(kRound);
        startSequence(row.flip);
        fade(row.fadeIn, kAlphaStep);
        for (ObjectName layer : row.fadeOut)
            if (!layer.text.empty()) fade(layer, -kAlphaStep);
    } while (find(row.fadeIn).sprite()->colour().a < kBlendedEnough);
    if (row.soundStopsFirst) {
        stopSound(kScene.blender);
        stopSequences(row.flip);
        stopShake(rest);
    } else {
        stopShake(rest);
        stopSequences(row.flip);
        stopSound(kScene.blender);
    }
    show(row.fadeIn);
    hide(row.fadeOut[0]);
    co_await engine::wait(0.3);
    finalCelebrations();
    moveHead(kHeadUp);
    co_await engine::wait(row.afterRise);
    if (!row.revealsVessels) {
        offerTap("indication3", kScene.wheel);
        co_return;
    }
    for (const PourRow& vessel : kPours) setLocalScale(vessel.vessel, kShown3);
    co_await engine::wait(kVesselsAppear);
    showBubble(1);
}

engine::Sequence MixingIngredients::flip(std::size_t blending) {
    const BlendRow& row = kBlends[blending];
    co_await engine::wait(0.1);
    for (ObjectName layer : row.flipped) setLocalScale(layer, {1, 1, 0});
    co_await engine::wait(0.1);
    for (ObjectName layer : row.flipped) setLocalScale(layer, {-1, 1, 0});
    startSequence(row.flip);
}

engine::Sequence MixingIngredients::pour(std::size_t vessel) {
    const PourRow& row = kPours[vessel];
    co_await move(row.vessel, {.x = row.at.x, .y = row.at.y}, {.time = 1, .ease = Ease::Linear});
    setLocalEuler(row.vessel, {0, 0, row.tilt});
    playParticles(row.particles);
    playSound(row.sound);
    engine::TweenHandle emptied = scale(row.content, {.x = 0, .y = 0}, {.time = row.pourTime, .ease = Ease::Linear});
    if (!row.grows.text.empty()) scale(row.grows, {.x = 1, .y = 1}, {.time = row.pourTime, .ease = Ease::Linear});
    co_await emptied;
    finalCelebrations();
    stopParticles(row.particles);
    stopSound(row.sound);
    co_await engine::wait(0.5);
    // Parked there its left edge is still just inside the view: once there, it is hidden.
    co_await move(row.vessel, {.x = kVesselGone}, {.time = kVesselTravel, .ease = Ease::Linear});
    hide(row.vessel);
    co_await engine::wait(row.afterLeaving - kVesselTravel);
    if (row.lowersHead) co_await moveHead(kHeadDown);
    showBubble(row.bubble);
}

void MixingIngredients::enableMixer() { offerTap("indication2", kScene.mixerButton); }

void MixingIngredients::wheelButton() {
    hide("indication3");
    enableButton(kScene.wheel, false);
    rotate(kScene.wheel, {.z = -1500}, {.speed = 20, .space = Space::Local});
    startSequence("wheelButtonAction");
}

engine::Sequence MixingIngredients::wheelButtonAction() {
    co_await engine::wait(kWheelTurns);
    stopTweens(kScene.wheel);
    engine::TweenHandle drained = scale(kScene.blended, {.x = 0, .y = 0}, {.time = kDrain, .ease = Ease::Linear});
    playSound(kScene.drain);
    co_await drained;
    finalCelebrations2();
}

}  // namespace game
