// When the window's next frame is due: one frame per period of the display
// (60 Hz when its rate is unknown), a tenth of a second while the window is
// away, asleep in between. The display's rate is used whatever vsync the
// renderer claims, since a software framebuffer on X11 reports vsync and
// never waits for it. A frame that comes late starts the count afresh
// rather than rushing the next ones.
//
//   FramePacer pacer(refreshRate);
//   SDL_Delay(Uint32(pacer.sleepAfterFrame(nowSeconds, away) * 1000));
#pragma once

namespace player {

class FramePacer {
public:
    static constexpr double kAwayPeriod = 0.1;

    // `refreshRate` in Hz; 0 when the display does not say.
    explicit FramePacer(int refreshRate = 0) { setRefreshRate(refreshRate); }

    // The display's rate, learnt once the window is up; the count goes on.
    void setRefreshRate(int refreshRate) { period_ = refreshRate > 0 ? 1.0 / refreshRate : 1.0 / 60; }

    void start(double now) { deadline_ = now; }
    // Seconds to sleep after a frame that ended at `now`.
    double sleepAfterFrame(double now, bool away) {
        deadline_ += away ? kAwayPeriod : period_;
        if (now >= deadline_) {
            deadline_ = now;
            return 0;
        }
        return deadline_ - now;
    }
    double period() const { return period_; }

private:
    double period_;
    double deadline_ = 0;
};

}  // namespace player
