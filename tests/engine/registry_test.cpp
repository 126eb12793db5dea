/*
 * Checks that a registry maps a name to a way of making a component plus the fields it declares.
 * Two tiny component types, told apart by typeName(), show which entry made an instance. Each test
 * fills a registry of its own, so no registration carries over to another test.
 */
#include <gtest/gtest.h>

#include "engine/data/component_registry.h"

namespace {

struct Pulse : engine::Component {
    std::string_view typeName() const override { return "Pulse"; }
};
struct Blink : engine::Component {
    std::string_view typeName() const override { return "Blink"; }
};

TEST(ComponentRegistry, MakesRegisteredTypesByName) {
    engine::ComponentRegistry r;
    // The registered name differs from Pulse's own typeName(), so lookup must go by the name given
    // here.
    r.addAs<Pulse>("ScaleBtnEffect", {{"amount", engine::FieldKind::Number}});
    r.addAs<Blink>("Blink");

    auto a = r.create("ScaleBtnEffect");
    auto b = r.create("ScaleBtnEffect");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a.get(), b.get());  // a fresh instance every time
    EXPECT_EQ(a->typeName(), "Pulse");
    EXPECT_EQ(r.create("Nope"), nullptr);
    EXPECT_EQ(r.find("scalebtneffect"), nullptr);  // names are exact

    const engine::ComponentType* t = r.find("ScaleBtnEffect");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->fields.size(), 1u);
    EXPECT_EQ(t->fields[0].name, "amount");
    EXPECT_EQ(r.names(), (std::vector<std::string>{"Blink", "ScaleBtnEffect"}));
}

TEST(ComponentRegistry, RegisteringANameAgainReplacesIt) {
    engine::ComponentRegistry r;
    r.addAs<Pulse>("Effect");
    // Both halves of the entry are replaced: the maker, now Blink, and the field list, from none
    // to one.
    r.addAs<Blink>("Effect", {{"interval", engine::FieldKind::Number}});
    EXPECT_EQ(r.create("Effect")->typeName(), "Blink");
    EXPECT_EQ(r.find("Effect")->fields.size(), 1u);
    EXPECT_EQ(r.names().size(), 1u);
}

TEST(ComponentRegistry, ATypeGoesUnderItsOwnTypeName) {
    engine::ComponentRegistry r;
    r.add<Pulse>({{"amount", engine::FieldKind::Number}});
    r.add<Blink>();
    // Pulse went in first, yet names() lists Blink first: the order is alphabetical.
    EXPECT_EQ(r.names(), (std::vector<std::string>{"Blink", "Pulse"}));
    EXPECT_EQ(r.create("Pulse")->typeName(), "Pulse");
    EXPECT_EQ(r.find("Pulse")->fields.size(), 1u);
}

}  // namespace
