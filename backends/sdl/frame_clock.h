// Fixed simulation steps from a wall clock: the time that passed is added
// to an accumulator and taken out in whole 1/60 s steps, so the game runs
// the same at any frame rate. A long stall (a dragged window, a debugger)
// runs at most kMaxSteps steps and drops the rest rather than racing to
// catch up; a resume after a pause starts fresh.
//
//   FrameClock clock;
//   int steps = clock.advance(secondsSinceLastFrame);
//   while (steps--) engine.step(FrameClock::kStep);
#pragma once

namespace player {

class FrameClock {
public:
    static constexpr float kStep = 1.0f / 60;
    static constexpr int kMaxSteps = 5;
    static constexpr double kStepSeconds = 1.0 / 60;

    int advance(double seconds) {
        if (seconds > 0) accumulated_ += seconds;
        int steps = 0;
        while (accumulated_ >= kStepSeconds - 1e-9 && steps < kMaxSteps) {
            accumulated_ -= kStepSeconds;
            ++steps;
        }
        if (steps == kMaxSteps && accumulated_ >= kStepSeconds) accumulated_ = 0;
        return steps;
    }
    void reset() { accumulated_ = 0; }
    double pending() const { return accumulated_; }

private:
    double accumulated_ = 0;
};

}  // namespace player
