// libFuzzer target: any bytes given to the scene loader either build a scene
// or throw SceneError; nothing else (no crash, no other exception, no leak).
// Every event of the build, and the error a failed build becomes, is
// serialised as the QA runner writes its trace, so a text that a trace line
// cannot carry is a finding too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "backends/headless/platform.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/script/script.h"

namespace {

struct Stage : engine::Script {
    Stage() {
        expose("go", [] {});
        exposeInt("star", [](int) {});
    }
    std::string_view typeName() const override { return "TestStage"; }
};

struct Rated : engine::Script, engine::Configurable {
    std::string_view typeName() const override { return "TestRating"; }
    void setField(std::string_view, const engine::FieldValue&) override {}
};

engine::Engine& fixtureEngine() {
    static headless::HeadlessPlatform platform;
    static engine::Engine engine(
        {JF_FUZZ_ASSETS, {}, 1, {{"storeHost", engine::SettingKey::Kind::Text}, {"childDirected", engine::SettingKey::Kind::Flag}}},
        platform);
    static const bool registered = [] {
        engine.components().addAs<Stage>("TestStage");
        engine.components().addAs<Rated>("TestRating", {{"menu", engine::FieldKind::Object},
                                                       {"count", engine::FieldKind::Integer},
                                                       {"speed", engine::FieldKind::Number},
                                                       {"host", engine::FieldKind::String},
                                                       {"loud", engine::FieldKind::Boolean}});
        // Without the fixture assets every input would fail on its first image.
        if (engine.catalogue().images().empty()) std::abort();
        // The trace line is what counts; none is kept (a run's worth would pile up over millions of inputs).
        engine.events().listen([](const engine::Event& e) { (void)e.toJsonLine(); });
        return true;
    }();
    (void)registered;
    return engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& engine = fixtureEngine();
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::Scene scene(engine, 0, "");
    try {
        engine::buildScene(engine, scene, text, "fuzz.json");
    } catch (const engine::SceneError& e) {
        // As the engine reports a scene that does not load.
        engine.events().emit("error", {{"message", e.what()}});
    }
    return 0;
}
