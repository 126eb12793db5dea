// Component types the scene-file fixtures in tests/data name, and a harness
// on the fixture assets (tests/data/assets) that knows them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "backends/headless/harness.h"
#include "engine/data/component_registry.h"
#include "engine/script/script.h"

namespace fixture {

// The controlling script of the fixture scenes: one plain operation.
class TestStage : public engine::Script {
public:
    TestStage() { expose("go", [this] { ++taps; }); }
    std::string_view typeName() const override { return "TestStage"; }
    int taps = 0;
};

// A script that moves an object along the scene's path "walk".
class TestWalker : public engine::Script {
public:
    std::string_view typeName() const override { return "TestWalker"; }
    std::vector<std::string> pathsFollowed() const override { return {"walk"}; }
};

// A script with an integer operation and fields of every kind.
class TestRating : public engine::Script, public engine::Configurable {
public:
    TestRating() { exposeInt("star", [this](int n) { star = n; }); }
    std::string_view typeName() const override { return "TestRating"; }
    void setField(std::string_view name, const engine::FieldValue& value) override { fields[std::string(name)] = value; }
    std::map<std::string, engine::FieldValue> fields;
    int star = 0;
};

// Declares a field but cannot take one: scene files must not set it.
class Plain : public engine::Component {
public:
    std::string_view typeName() const override { return "Plain"; }
};

inline void registerTestComponents(engine::ComponentRegistry& r) {
    using engine::FieldKind;
    r.addAs<TestStage>("TestStage");
    r.addAs<TestWalker>("TestWalker");
    r.addAs<TestRating>("TestRating", {{"menu", FieldKind::Object},
                                     {"count", FieldKind::Integer},
                                     {"speed", FieldKind::Number},
                                     {"host", FieldKind::String},
                                     {"childDirected", FieldKind::Boolean},
                                     {"label", FieldKind::String},
                                     {"loud", FieldKind::Boolean}});
    r.addAs<Plain>("Plain", {{"x", FieldKind::Number}});
}

inline std::filesystem::path assetsDir() { return std::filesystem::path(JF_TEST_DATA) / "assets"; }

// The keys of the fixture settings besides the engine's own: a text and a flag.
inline std::vector<engine::SettingKey> settingKeys() {
    return {{"storeHost", engine::SettingKey::Kind::Text}, {"childDirected", engine::SettingKey::Kind::Flag}};
}

inline headless::HarnessConfig config() {
    headless::HarnessConfig c;
    c.assetsDir = assetsDir();
    c.settingKeys = settingKeys();
    c.registerComponents = registerTestComponents;
    return c;
}

}  // namespace fixture
