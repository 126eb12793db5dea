// A bare engine on an empty scene, stepped at 60 Hz, and a probe script that
// notes what happened at which frame.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/script/script.h"

namespace jftest {

class NullPlatform : public engine::Platform {
public:
    void openUrl(const std::string& address) override { opened.push_back(address); }
    std::string applicationId() const override { return "test.jamfactory"; }
    std::filesystem::path preferencesDir() const override { return {}; }
    std::vector<std::string> opened;
};

struct Mark {
    std::string what;
    std::uint64_t frame;
    friend bool operator==(const Mark&, const Mark&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Mark& m) { return os << m.what << "@" << m.frame; }

// Notes every hook and every operation it runs, with the frame it ran in.
class Probe : public engine::Script {
public:
    Probe() {
        for (const char* name : {"ping", "pong", "done"}) expose(name, [this, name] { mark(name); });
        expose("needsGhost", [this] {
            mark("before");
            find("ghost");
            mark("after");
        });
    }
    std::string_view typeName() const override { return "Probe"; }
    void awake() override { hook("awake"); }
    void start() override { hook("start"); }
    void update() override {
        hook("update");
        // A copy, so that the callback may replace itself.
        if (auto f = onUpdate) f();
    }

    void hook(std::string what) {
        if (marksHooks) mark(std::move(what));
    }
    void mark(std::string what) { marks.push_back({std::move(what), engine().frame()}); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Mark& m : marks) out.push_back(m.what);
        return out;
    }
    std::uint64_t frameOf(std::string_view what) const {
        for (const Mark& m : marks)
            if (m.what == what) return m.frame;
        return 0;
    }
    std::function<void()> onUpdate;
    std::vector<Mark> marks;
    bool marksHooks = true;  // off: only operations are noted
};

class EngineTest : public ::testing::Test {
protected:
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
    // Steps until the simulated clock has run `seconds` more.
    void advance(double seconds) { steps(static_cast<int>(std::lround(seconds * 60))); }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const engine::Event& e : engine.events().ofType("error")) out.push_back(e.fields["message"]);
        return out;
    }

    NullPlatform platform;
    engine::Engine engine{engine::EngineConfig{.keepEvents = true}, platform};
    engine::Scene& scene = engine.startEmptyScene(1, "Stage");
};

inline void expectNear(engine::Vec3 actual, engine::Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace jftest
