// The grown-up check: before the game opens a web page, or the parents'
// corner, it asks a question that a young child cannot answer and a grown-up
// answers in a few seconds ("seven times three", four large numbers to choose
// from, question and order drawn afresh each time), drawn over the scene and
// read aloud. The right number carries on with what the tap was for; a wrong
// one or the close button returns to the game with nothing done. With the
// setting grownUpCheck off, the tap carries on at once.
//
//   askGrownUp(engine(), address, [this, address] { engine().openUrl(address); });
//
// While a question is up, its backdrop takes every press, so nothing behind it
// reacts, and a second ask is ignored. It belongs to the scene it was asked in:
// a scene load takes it away unanswered.
//
// Trace: "gate" {action: ask | pass | fail | cancel, for: what it guards (the
// address, or "parents")}.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/script/script.h"

namespace engine {
class Engine;
class Object;
class Random;
class Scene;
}  // namespace engine

namespace game {

// The root object of the question drawn over the scene, and its close button.
inline constexpr const char* kGrownUpCheck = "grownUpCheck";
inline constexpr const char* kGrownUpClose = "gateClose";
// What the parents' corner's question guards, in its "gate" events.
inline constexpr const char* kForParents = "parents";

struct GrownUpQuestion {
    int a = 0, b = 0;             // "a times b", each from 3 to 9
    std::array<int, 4> answers{}; // the numbers on the buttons, left to right: the product and three near misses
    int right() const { return a * b; }
};

// A question from the game's generator: a and b, three wrong answers that a
// guess from the words would give (one more or less of either factor, their
// sum, ten off), and the order of the four buttons.
GrownUpQuestion drawQuestion(engine::Random& random);

// Runs `onPass` once a grown-up has answered, or at once when the check is off.
void askGrownUp(engine::Engine& engine, const std::string& forWhat, std::function<void()> onPass);

// The pictures and sounds a question is drawn and read with. It comes over a
// scene unannounced (no scene file names them), so a platform that decodes
// ahead of use keeps them ready.
std::vector<std::string> grownUpCheckImages();
std::vector<std::string> grownUpCheckSounds();

// Whether a question is up in the scene.
bool grownUpAsking(engine::Scene& scene);
// Whether the object is the button with the right number of the question up in its scene.
bool isRightAnswer(const engine::Object& button);

class GrownUpGate : public engine::Script {
public:
    GrownUpGate(std::string forWhat, GrownUpQuestion question, std::function<void()> onPass);
    std::string_view typeName() const override { return "GrownUpGate"; }
    void start() override;  // reads the question aloud as the panel pops in

    // The button in this place (0 to 3, left to right) was tapped.
    void answer(int place);
    void closeGate();
    const GrownUpQuestion& question() const { return question_; }

private:
    void finish(const char* action);

    std::string for_;
    GrownUpQuestion question_;
    std::function<void()> onPass_;
    bool answered_ = false;
};

}  // namespace game
