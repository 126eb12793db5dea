// Base of the game's scripts: operations by name, delayed calls, timed
// sequences, and the one-line helpers every stage is made of. Every helper
// finds its object by exact name at the moment it runs; a missing object
// throws MissingObject, which stops the operation at that step and shows as
// an "error" event naming the object and the operation.
//
//   class Splash : public engine::Script {
//   public:
//       Splash() { exposeSequence("MainFunction", [this] { return mainFunction(); }); }
//       void start() override { startSequence("MainFunction"); }
//   };
//
//   // one operation per method, named by the method itself:
//   WashFruits::WashFruits() { JF_OPERATION(wheelButton); JF_OPERATION(fillTank); }
//
//   // one routine over a table of names:
//   for (std::size_t i = 0; i < kApples.size(); ++i)
//       expose(kApples[i], [this, i] { offer(i); });
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/script/scheduler.h"
#include "engine/script/sequence.h"
#include "engine/tween/tween.h"

namespace engine {

class Object;

class Script : public Component {
public:
    using Operation = std::function<void()>;
    using IntOperation = std::function<void(int)>;

    // --- operations by name (register them in the constructor) ---
    void expose(std::string name, Operation op);
    void exposeInt(std::string name, IntOperation op);
    // A sequence operation: calling it by name starts a new sequence of that name.
    void exposeSequence(std::string name, std::function<Sequence()> body);
    // A method as the operation of the same name (use JF_OPERATION): a void
    // method is a plain operation, a Sequence method a sequence.
    template <class Self>
    void exposeMethod(std::string name, void (Self::*method)()) {
        expose(std::move(name), [this, method] { (static_cast<Self*>(this)->*method)(); });
    }
    template <class Self>
    void exposeMethod(std::string name, Sequence (Self::*method)()) {
        exposeSequence(std::move(name), [this, method] { return (static_cast<Self*>(this)->*method)(); });
    }
    bool hasOperation(std::string_view name) const;
    bool takesInt(std::string_view name) const;
    // The scene's named paths this script moves objects along: a scene file
    // that lacks one does not load (the error names the file and the path).
    virtual std::vector<std::string> pathsFollowed() const { return {}; }

    // Runs now; faults are reported, never thrown to the caller.
    void call(std::string_view name);
    void call(std::string_view name, int arg);
    // Delayed call of one of this script's operations.
    void invoke(std::string_view name, double seconds);

    SequenceHandle startSequence(std::string_view name);           // a registered sequence
    SequenceHandle startSequence(std::string name, Sequence seq);  // a sequence made by the caller
    void stopSequences(std::string_view name);            // every running one of that name

    // --- lookups ---
    Object& find(std::string_view name) const;
    std::vector<Object*> findWithTag(std::string_view tag) const;

    // --- one-liners on named objects ---
    void playSound(std::string_view name);
    void stopSound(std::string_view name);
    void playParticles(std::string_view name);
    void stopParticles(std::string_view name);
    void playAnimation(std::string_view name);  // default clip
    void stopAnimation(std::string_view name);
    void setColour(std::string_view name, Colour c);
    void show(std::string_view name) { setColour(name, kShown); }
    void hide(std::string_view name) { setColour(name, kHidden); }
    void setOrder(std::string_view name, int order);  // the sprite's draw order
    void enableButton(std::string_view name, bool on);
    void enableCollider(std::string_view name, bool on);
    void setColliderSize(std::string_view name, Vec2 size);
    void setLocalScale(std::string_view name, Vec3 s);
    void setLocalEuler(std::string_view name, Vec3 degrees);
    void setParent(std::string_view child, std::string_view parent);  // keeps world position
    void destroy(std::string_view name);
    void addFallingBody(std::string_view name);
    void loadScene(int index);

    // Tweens on named objects. An onComplete without a receiver goes to this
    // script's object. In a sequence, `co_await move(...)` goes on once the move has ended.
    TweenHandle move(std::string_view name, Axes to, TweenOptions opt = {});
    TweenHandle scale(std::string_view name, Axes to, TweenOptions opt = {});
    TweenHandle rotate(std::string_view name, Axes to, TweenOptions opt = {});
    TweenHandle moveAlongPath(std::string_view name, std::string_view path, TweenOptions opt = {});
    TweenHandle shakeScale(std::string_view name, Vec3 amount, TweenOptions opt = {});
    void pauseTweens(std::string_view name);
    void stopTweens(std::string_view name);

    // Runs fn, turning a MissingObject into an "error" event for `what`.
    bool guarded(std::string_view what, const std::function<void()>& fn);

private:
    struct Entry { Operation plain; IntOperation withInt; };
    std::map<std::string, Entry, std::less<>> operations_;
    std::map<std::string, std::function<Sequence()>, std::less<>> sequences_;
};

// The first live script on `object` that has the operation, or nullptr.
Script* scriptWithOperation(Object& object, std::string_view operation);

}  // namespace engine

// Registers the method `op` of the enclosing script as the operation "op":
// the name cannot drift from the method it calls.
#define JF_OPERATION(op) exposeMethod(#op, &std::remove_cvref_t<decltype(*this)>::op)
