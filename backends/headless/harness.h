// Test harness on the headless backend: an engine on the real assets (the
// source tree by default, as tests run before the assets are built), fixed
// 1/60 s frames, pointer gestures on named objects, and the event record.
//
//   headless::Harness h({.settingKeys = game::settingKeys(), .registerComponents = game::registerGameComponents});
//   ASSERT_TRUE(h.loadScene(1));
//   h.stepSeconds(2.5);
//   EXPECT_TRUE(h.drag("apple1", "rect1"));
//   EXPECT_EQ(h.eventsOfType("sound", mark).front().fields["name"], "drop");
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "backends/headless/platform.h"
#include "backends/headless/pointer.h"
#include "engine/core/engine.h"

namespace headless {

inline constexpr float kFrame = 1.0f / 60;

inline std::filesystem::path defaultAssetsDir() {
#ifdef JF_SOURCE_ASSETS
    return JF_SOURCE_ASSETS;
#else
    return {};
#endif
}

struct HarnessConfig {
    std::filesystem::path assetsDir = defaultAssetsDir();
    std::filesystem::path storeFile{};  // empty: memory only
    std::uint32_t seed = 20261222u;
    // The game's keys of config/settings.json (game::settingKeys()).
    std::vector<engine::SettingKey> settingKeys{};
    // Values for this run instead of the file's ({{"grownUpCheck", "false"}}).
    std::vector<engine::Settings::Override> settingOverrides{};
    // Registers the component types scene files may name (game::registerGameComponents).
    std::function<void(engine::ComponentRegistry&)> registerComponents;
};

class Harness {
public:
    explicit Harness(HarnessConfig config = {});
    ~Harness();

    engine::Engine& engine() { return *engine_; }
    HeadlessPlatform& platform() { return platform_; }
    engine::Scene& scene() { return engine_->scene(); }

    // Requests the build index and runs the frame that loads it; true when
    // that scene is the loaded one afterwards.
    bool loadScene(int index);

    void step(int frames = 1);
    // Whole frames: round(seconds * 60).
    void stepSeconds(double seconds);
    // Steps until `done` holds, at most `seconds`; returns whether it held.
    bool stepUntil(const std::function<bool()>& done, double seconds);

    // Pointer in world coordinates; each change reaches the engine on the next frame.
    void press(engine::Vec2 world);
    void move(engine::Vec2 world);
    void release();
    // Gestures on named objects, run to their end (a tap takes 2 frames, a
    // drag round(seconds * 60) + 2). Each returns whether the press reached
    // the object (false as well when there is no such object).
    bool tap(std::string_view name);
    bool drag(std::string_view name, engine::Vec2 to, double seconds = 0.25);
    bool drag(std::string_view name, std::string_view target, double seconds = 0.25);
    // A key pressed, run to its end (one frame).
    void key(engine::Key key);

    engine::Object& object(std::string_view name) { return scene().find(name); }
    engine::Object* tryObject(std::string_view name) { return engine_->hasScene() ? scene().tryFind(name) : nullptr; }

    // The event record; `since` is a mark() taken earlier.
    const std::vector<engine::Event>& events() const { return engine_->events().recorded(); }
    std::size_t mark() const { return events().size(); }
    std::vector<engine::Event> eventsOfType(std::string_view type, std::size_t since = 0) const;
    // Events of the type whose fields include every field of `match`.
    std::vector<engine::Event> find(std::string_view type, const nlohmann::ordered_json& match, std::size_t since = 0) const;
    bool saw(std::string_view type, const nlohmann::ordered_json& match, std::size_t since = 0) const {
        return !find(type, match, since).empty();
    }
    // The messages of "error" events since the mark.
    std::vector<std::string> errors(std::size_t since = 0) const;

private:
    bool run(std::string_view name, const std::function<std::string()>& queue);

    HeadlessPlatform platform_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<Gestures> gestures_;
};

}  // namespace headless
