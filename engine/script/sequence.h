// Timed sequences: C++20 coroutines that wait in simulated seconds.
//
//   Sequence Splash::mainFunction() {
//       co_await wait(0.1);
//       move("Logo", {.y = 0}, {.time = 0.4, .ease = Ease::Linear});
//       co_await wait(0.4);
//       ...
//   }
//   startSequence("MainFunction", mainFunction());
//
// A started sequence runs at once up to its first wait. A wait of s seconds
// resumes in the first frame whose time has reached start + s (a wait of 0:
// the next frame). A wait for a condition,
//   co_await until([this] { return count == 6; });
// goes on at once when the condition already holds, and otherwise resumes in
// the first frame whose scheduler pass sees it true. A tween is awaited
// directly (`co_await move(...)`, engine/tween/tween.h). A fault inside (a
// missing object) ends the sequence and is reported as an "error" event.
//
// A Sequence, wait() and until() do nothing unless started or awaited, so
// dropping one is a compile error.
#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "engine/script/coroutine.h"

namespace engine {

// What a sequence hands to something it awaits that tells when it has
// happened (a tween's end): the call that lets the sequence go on.
using Wake = std::function<void()>;
using WakeHook = std::function<void(Wake)>;

class [[nodiscard]] Sequence {
public:
    struct promise_type {
        double waitSeconds = 0;
        std::function<bool()> condition;  // set while the sequence waits for it
        WakeHook wakeHook;                // set while it awaits something that tells it
        std::exception_ptr fault;
        Sequence get_return_object() { return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { fault = std::current_exception(); }
    };

    Sequence() = default;
    explicit Sequence(coro::coroutine_handle<promise_type> h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    coro::coroutine_handle<promise_type> handle() const { return handle_; }

private:
    coro::coroutine_handle<promise_type> handle_;
};

struct [[nodiscard]] Wait {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Sequence::promise_type> h) const noexcept {
        h.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

inline Wait wait(double seconds) { return Wait{seconds}; }

struct [[nodiscard]] Until {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(coro::coroutine_handle<Sequence::promise_type> h) {
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

inline Until until(std::function<bool()> condition) { return Until{std::move(condition)}; }

// Awaits something that says when it has happened: goes on at once when
// `ready` holds, otherwise when the hook's Wake is called.
struct [[nodiscard]] Await {
    using Hook = WakeHook;
    std::function<bool()> ready;
    Hook hook;
    bool await_ready() const { return ready(); }
    void await_suspend(coro::coroutine_handle<Sequence::promise_type> h) {
        h.promise().wakeHook = std::move(hook);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
