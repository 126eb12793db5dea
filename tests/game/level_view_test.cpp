// A layer scaled on both axes, drawn as a level: the view keeps the layer's
// width and follows its height; things that give way to it fade; the layer
// itself is left undrawn, and nothing of this is traced.
#include <gtest/gtest.h>

#include "backends/headless/platform.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/interaction/level_view.h"

namespace {

using engine::Object;

struct Tank : testing::Test {
    headless::HeadlessPlatform platform;
    engine::Engine engine{engine::EngineConfig{.keepEvents = true}, platform};
    engine::Scene& scene = engine.startEmptyScene(2, "Tank");

    Object& sprite(const std::string& name, engine::Vec3 at = {}, engine::Vec3 scale = {1, 1, 1}) {
        Object& o = scene.create(name);
        o.setLocalPosition(at);
        o.setLocalScale(scale);
        o.setSprite({"layer", {4, 2}}, engine::kShown, 1);
        return o;
    }
    game::LevelView& view(Object& o, std::initializer_list<std::pair<const char*, engine::FieldValue>> fields) {
        auto& v = o.addComponent<game::LevelView>();
        for (const auto& [name, value] : fields) v.setField(name, value);
        return v;
    }
    void level(Object& layer, float x, float y) {
        layer.setLocalScale({x, y, 1});
        engine.step();
    }

    Object& water = sprite("waterLayer", {0, -1}, {1, 0, 1});
    Object& body = sprite("waterLevel", {0, -1});
    Object& fallen = sprite("apple1", {1, -0.8f});
    Object& row = sprite("appleRow", {0, 0.5f});
};

TEST_F(Tank, TheWaterIsALevelAcrossTheWholeWidthAndTheFruitCrossFade) {
    view(body, {{"source", water.ref()}, {"stretch", true}});
    view(fallen, {{"source", water.ref()}, {"hideSource", false}, {"showFrom", 0.45}, {"showTo", 0.15}});
    view(row, {{"source", water.ref()}, {"sinkBy", 0.5}, {"showFrom", 0.1}, {"showTo", 0.4}});
    engine.step();
    std::size_t colours = engine.events().ofType("colour").size();

    struct Moment {
        float x, y;               // the layer's scale, as the stage tweens it
        float bodyX, bodyY;       // the water drawn
        float fallenShown, rowShown;
        float rowY;
    };
    const Moment moments[] = {
        {1, 0, 1, 0, 1, 0, 0},            // empty: the fallen fruit lie on the floor
        {1, 0.3f, 1, 0.3f, 0.5f, 0.74f, 0.15f},
        {1, 1, 1, 1, 0, 1, 0.5f},         // full: the rows float in their places
        {0.5f, 0.5f, 1, 0.5f, 0, 1, 0.25f},  // draining on both axes: still the whole width
        {0, 0, 1, 0, 1, 0, 0},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(std::to_string(m.x) + ", " + std::to_string(m.y));
        level(water, m.x, m.y);
        EXPECT_FLOAT_EQ(body.localScale().x, m.bodyX);
        EXPECT_FLOAT_EQ(body.localScale().y, m.bodyY);
        EXPECT_NEAR(fallen.sprite()->fade(), m.fallenShown, 0.02f);
        EXPECT_NEAR(row.sprite()->fade(), m.rowShown, 0.02f);
        EXPECT_NEAR(row.localPosition().y, m.rowY, 1e-5f);
        EXPECT_EQ(water.sprite()->fade(), 0) << "the layer itself is not drawn";
        EXPECT_EQ(water.sprite()->drawnAlpha(), 0);
    }
    EXPECT_EQ(engine.events().ofType("colour").size(), colours) << "drawn only: no colour events";
    EXPECT_EQ(water.sprite()->colour().a, 1) << "the stage's colour of the layer is as it set it";
}

TEST_F(Tank, TheViewTakesTheLayersAlphaMirrorAndShake) {
    view(body, {{"source", water.ref()}, {"stretch", true}});
    view(row, {{"source", water.ref()}, {"sinkBy", 0.5}});
    water.sprite()->setColour({1, 1, 1, 0.4f});  // a blending fades it in
    level(water, -1, 1);                          // and mirrors it back and forth
    EXPECT_NEAR(body.sprite()->fade(), 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(body.localScale().x, -1);
    level(water, 1.015f, 0.9f);  // a shake about the full level
    EXPECT_FLOAT_EQ(row.localScale().x, 1.015f);
    EXPECT_FLOAT_EQ(row.localScale().y, 0.9f);
    level(water, 0.9f, 0.9f);  // draining: the row keeps its size
    EXPECT_FLOAT_EQ(row.localScale().x, 1);
}

}  // namespace
