/*
 * Builds and runs the multiplication question. askGrownUp() draws the numbers, and buildGate()
 * creates the backdrop, panel, words, buttons and sounds under one root object, then attaches the
 * GrownUpGate that holds the question and the callback. Taps return by operation name to answer()
 * or closeGate(); both go through finish(), which emits the outcome and destroys the root. That
 * root's presence in the scene is the only record that a question is up, so other code finds it by
 * the name kGrownUpCheck.
 */
#include "game/shell/grown_up_check.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/settings.h"

namespace game {
namespace {

using engine::Vec2;

// Draw orders above every scene's own art and dialogs (the rating dialog sits at 40-42).
constexpr int kBackdropOrder = 900;
constexpr int kPanelOrder = 901;
constexpr int kOnPanelOrder = 902;
constexpr int kDigitOrder = 903;

constexpr Vec2 kPanelAt{0, -0.35f};
constexpr float kQuestionY = 0.5f;          // local to the panel
constexpr float kWordGap = 0.14f;
// Centres lie 1.8 apart, so colliders 1.33 wide leave 0.47 between neighbours and a tap hits at
// most one answer.
constexpr std::array<float, 4> kAnswerX = {-2.7f, -0.9f, 0.9f, 2.7f};
constexpr float kAnswerY = -0.9f;
constexpr Vec2 kAnswerSize{1.33f, 1.14f};
constexpr float kDigitRaise = 0.05f;        // the digits sit on the button's face, above its edge
constexpr Vec2 kCloseAt{3.31f, 1.78f};
constexpr Vec2 kCloseSize{2, 2};           // three times its art: a child's finger finds it
constexpr double kPopIn = 0.25;
constexpr float kPopFrom = 0.8f;

// The index is the button's place: buildGate() gives entry i to button i, and the GrownUpGate
// constructor binds entry i to answer(i).
constexpr std::array<const char*, 4> kAnswerOperations = {"answer1", "answer2", "answer3", "answer4"};

// The range of both factors. Each number in it needs a word picture, and drawQuestion() relies on
// it to find enough wrong answers.
constexpr int kLowest = 3, kHighest = 9;

constexpr const char* kBackdropImage = "gate_backdrop";
constexpr const char* kPanelImage = "gate_panel";
constexpr const char* kAnswerImage = "gate_answer";
constexpr const char* kCloseImage = "btn_close";
constexpr const char* kTimesImage = "gate_word_times";
constexpr const char* kTapSound = "click";
constexpr const char* kVoiceSound = "voice_grown_up";
std::string digitImage(char digit) { return std::string("gate_digit_") + digit; }
std::string wordImage(int n) { return "gate_word_" + std::to_string(n); }

engine::ImageInfo art(engine::Engine& engine, const std::string& image) {
    const engine::ImageInfo* info = engine.catalogue().image(image);
    if (!info) throw std::runtime_error("the grown-up check's image \"" + image + "\" is not in the catalogue");
    return *info;
}

engine::Object& part(engine::Scene& scene, const std::string& name, engine::Object& parent, const std::string& image,
                     Vec2 at, int order) {
    engine::Object& o = scene.create(name, {}, &parent);
    o.setLocalPosition({at.x, at.y, 0});
    o.setSprite(art(scene.engine(), image), engine::kShown, order);
    return o;
}

// Place 0 becomes "gateAnswer1". isRightAnswer() rebuilds this name to recognise a button.
std::string answerButton(std::size_t place) { return "gateAnswer" + std::to_string(place + 1); }

engine::ButtonDef gateButton(const char* operation) {
    // The target is the root object, because that is where the GrownUpGate exposing the operations
    // lives; "gateTap" is the sound object buildGate() creates under it.
    return {.onTap = operation, .target = kGrownUpCheck, .sound = "gateTap"};
}

// The number's digits side by side, centred on the button.
void digits(engine::Scene& scene, engine::Object& button, int number) {
    std::string text = std::to_string(number);
    // Every digit is laid out with the width of '0', so the digit pictures need equal widths.
    float width = art(scene.engine(), digitImage('0')).size.x;
    // Offsets are centres: two digits of width w sit at -w/2 and w/2, a single digit at 0.
    float x = -width * static_cast<float>(text.size() - 1) / 2;
    for (std::size_t i = 0; i < text.size(); ++i, x += width)
        part(scene, button.name() + "Digit" + std::to_string(i + 1), button, digitImage(text[i]),
             {x, kDigitRaise}, kDigitOrder);
}

// "seven times three", its words side by side, centred.
void questionWords(engine::Scene& scene, engine::Object& panel, const GrownUpQuestion& q) {
    const std::array<std::pair<const char*, std::string>, 3> words = {{
        {"gateWord1", wordImage(q.a)},
        {"gateWordTimes", kTimesImage},
        {"gateWord2", wordImage(q.b)},
    }};
    // Three words have two gaps. With widths 1, 2 and 1 the total is 4.28, so x starts at -2.14
    // and the words are centred at -1.64, 0 and 1.64.
    float total = kWordGap * (words.size() - 1);
    for (const auto& [name, image] : words) total += art(scene.engine(), image).size.x;
    float x = -total / 2;
    for (const auto& [name, image] : words) {
        float w = art(scene.engine(), image).size.x;
        part(scene, name, panel, image, {x + w / 2, kQuestionY}, kOnPanelOrder);
        x += w + kWordGap;
    }
}

void buildGate(engine::Scene& scene, const std::string& forWhat, const GrownUpQuestion& q,
               std::function<void()> onPass) {
    engine::Object& root = scene.create(kGrownUpCheck);
    engine::Object& backdrop = part(scene, "gateBackdrop", root, kBackdropImage, {0, 0}, kBackdropOrder);
    // Over the whole view: nothing behind the question takes a press.
    backdrop.setCollider({.size = {engine::kViewWidth + 1, engine::kViewHeight + 1}});
    engine::Object& panel = part(scene, "gatePanel", root, kPanelImage, kPanelAt, kPanelOrder);
    // Starts at 0.8 of full size; GrownUpGate::start() grows it to 1.
    panel.setLocalScale({kPopFrom, kPopFrom, 1});
    questionWords(scene, panel, q);
    for (std::size_t i = 0; i < q.answers.size(); ++i) {
        engine::Object& button = part(scene, answerButton(i), panel, kAnswerImage,
                                      {kAnswerX[i], kAnswerY}, kOnPanelOrder);
        button.setCollider({.size = kAnswerSize});
        button.setButton(gateButton(kAnswerOperations[i]));
        digits(scene, button, q.answers[i]);
    }
    engine::Object& close = part(scene, kGrownUpClose, panel, kCloseImage, kCloseAt, kOnPanelOrder);
    close.setCollider({.size = kCloseSize});
    engine::ButtonDef closing = gateButton("closeGate");
    closing.cancel = true;
    close.setButton(closing);
    scene.create("gateTap", {}, &root).setSound({.clip = kTapSound});
    scene.create("gateVoice", {}, &root).setSound({.clip = kVoiceSound});
    // Attached last, when the panel and the voice object that GrownUpGate::start() refers to by
    // name already exist.
    root.addComponent<GrownUpGate>(forWhat, q, std::move(onPass));
}

}  // namespace

std::vector<std::string> grownUpCheckImages() {
    std::vector<std::string> out{kBackdropImage, kPanelImage, kAnswerImage, kCloseImage, kTimesImage};
    // All ten digits are listed, since the answers vary with each question.
    for (char d = '0'; d <= '9'; ++d) out.push_back(digitImage(d));
    for (int n = kLowest; n <= kHighest; ++n) out.push_back(wordImage(n));
    return out;
}

std::vector<std::string> grownUpCheckSounds() { return {kTapSound, kVoiceSound}; }

GrownUpQuestion drawQuestion(engine::Random& random) {
    GrownUpQuestion q;
    // The order of the random draws matters: changing it changes the questions that a given seed
    // produces.
    q.a = random.integer(kLowest, kHighest);
    q.b = random.integer(kLowest, kHighest);
    const int p = q.right();
    std::vector<int> misses;
    // Drops candidates outside 1 to 99, equal to the product or already listed. For 3 times 3 that
    // leaves 12, 6, 19, 10 and 8. With factors from 3 to 9, p + a, p - a, p + 1 and p - 1 always
    // survive and differ, so there are at least four misses for three places, and misses.size() -
    // 1 below cannot wrap round.
    for (int m : {p + q.a, p - q.a, p + q.b, p - q.b, q.a + q.b, p + 10, p - 10, p + 1, p - 1})
        if (m >= 1 && m <= 99 && m != p && std::find(misses.begin(), misses.end(), m) == misses.end())
            misses.push_back(m);
    // A Fisher-Yates shuffle from the back. The bounds of integer() are inclusive, so an element
    // may also stay where it is.
    for (std::size_t i = misses.size() - 1; i > 0; --i)
        std::swap(misses[i], misses[static_cast<std::size_t>(random.integer(0, static_cast<int>(i)))]);
    const int rightPlace = random.integer(0, static_cast<int>(q.answers.size()) - 1);
    // next advances only at wrong places: with rightPlace 2, places 0, 1 and 3 take misses 0, 1
    // and 2.
    for (std::size_t i = 0, next = 0; i < q.answers.size(); ++i)
        q.answers[i] = static_cast<int>(i) == rightPlace ? p : misses[next++];
    return q;
}

void askGrownUp(engine::Engine& engine, const std::string& forWhat, std::function<void()> onPass) {
    if (!gameSettings(engine.settings()).grownUpCheck) {
        // Runs before askGrownUp() returns, needs no scene and emits no "gate" event.
        onPass();
        return;
    }
    // The callback is dropped uncalled here. hasScene() is tested first because grownUpAsking()
    // needs a scene to search.
    if (!engine.hasScene() || grownUpAsking(engine.scene())) return;
    buildGate(engine.scene(), forWhat, drawQuestion(engine.random()), std::move(onPass));
    engine.events().emit("gate", [&] { return engine::EventFields{{"action", "ask"}, {"for", forWhat}}; });
}

bool grownUpAsking(engine::Scene& scene) {
    engine::Object* root = scene.tryFind(kGrownUpCheck);
    // A root that finish() has destroyed no longer counts, even if the scene can still find it.
    return root && !root->destroyed();
}

bool isRightAnswer(const engine::Object& button) {
    engine::Object* root = button.scene().tryFind(kGrownUpCheck);
    const GrownUpGate* gate = root && !root->destroyed() ? root->getComponent<GrownUpGate>() : nullptr;
    if (!gate) return false;
    const GrownUpQuestion& q = gate->question();
    // Compares by object name, so the digit objects on the right button do not match, only the
    // button itself.
    for (std::size_t i = 0; i < q.answers.size(); ++i)
        if (q.answers[i] == q.right() && button.name() == answerButton(i)) return true;
    return false;
}

GrownUpGate::GrownUpGate(std::string forWhat, GrownUpQuestion question, std::function<void()> onPass)
    : for_(std::move(forWhat)), question_(question), onPass_(std::move(onPass)) {
    // Captures i by value, so each operation keeps its own place after the loop ends.
    for (std::size_t i = 0; i < kAnswerOperations.size(); ++i)
        expose(kAnswerOperations[i], [this, i] { answer(static_cast<int>(i)); });
    JF_OPERATION(closeGate);
}

void GrownUpGate::start() {
    playSound("gateVoice");
    scale("gatePanel", {.x = 1, .y = 1}, {.time = kPopIn, .ease = engine::Ease::OutExpo});
}

void GrownUpGate::answer(int place) {
    // Set by finish(), so once there is an outcome, further taps neither emit a second event nor
    // run the callback again.
    if (answered_) return;
    bool right = question_.answers.at(static_cast<std::size_t>(place)) == question_.right();
    finish(right ? "pass" : "fail");
    if (!right) return;
    // Moved out first: the gate's own object is going.
    std::function<void()> carryOn = std::move(onPass_);
    // Comes after finish(), so the "pass" event precedes whatever the callback does, and no member
    // is touched once it has run.
    carryOn();
}

void GrownUpGate::closeGate() {
    if (answered_) return;
    finish("cancel");
}

void GrownUpGate::finish(const char* action) {
    answered_ = true;
    engine().events().emit("gate", [&] { return engine::EventFields{{"action", action}, {"for", for_}}; });
    scene().destroy(object());
}

}  // namespace game
