#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/events.h"

namespace {

// Bytes from a broken file reach messages and names; a trace line must still be JSON.
TEST(Events, TextsThatAreNotUtf8BecomeReplacementCharacters) {
    struct Case { const char* what; std::string in, out; };
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain", "apple1", "apple1"},
        {"valid multibyte", "fr\xC3\xBCh \xE2\x82\xAC \xF0\x9F\x8D\x93", "fr\xC3\xBCh \xE2\x82\xAC \xF0\x9F\x8D\x93"},
        {"stray byte", "apple\xFF", "apple" + r},
        {"lone continuation", "\x80x", r + "x"},
        {"cut short at the end", "a\xE2\x82", "a" + r + r},
        {"overlong slash", "\xC0\xAF", r + r},
        {"overlong three bytes", "\xE0\x80\xAF", r + r + r},
        {"surrogate", "\xED\xA0\x80", r + r + r},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"nul kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Events events;
        events.setRecording(true);
        std::string line;
        events.listen([&](const engine::Event& e) { line = e.toJsonLine(); });
        events.emit("error", {{"message", c.in}, {"nested", {{"list", {c.in}}}}, {c.in, 1}});
        const engine::Event& e = events.recorded().back();
        EXPECT_EQ(e.fields["message"], c.out);
        EXPECT_EQ(e.fields["nested"]["list"][0], c.out);
        EXPECT_TRUE(e.fields.contains(c.out));
        EXPECT_EQ(nlohmann::json::parse(line)["message"], c.out);
    }
}

// The fields of an event are built only while someone keeps them: a window
// that records nothing and has no listener builds none, and a listener for
// one type has no other type's fields built. Nothing is kept unless asked.
TEST(Events, FieldsAreBuiltOnlyWhileRecordedOrListenedTo) {
    struct Case {
        const char* what;
        bool recording;
        std::optional<std::string> listensTo;  // "": every type
        bool built;
    };
    const Case cases[] = {
        {"recorded", true, std::nullopt, true},
        {"listened to", false, "", true},
        {"listened to for taps", false, "tap", true},
        {"listened to for errors only", false, "error", false},
        {"neither", false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Events events;
        events.setRecording(c.recording);
        int heard = 0;
        if (c.listensTo) events.listen([&](const engine::Event& e) { heard += e.fields["name"] == "pick"; }, *c.listensTo);
        int builds = 0;
        events.emit("tap", [&] {
            ++builds;
            return engine::EventFields{{"name", "pick"}};
        });
        EXPECT_EQ(builds, c.built ? 1 : 0);
        EXPECT_EQ(events.wants("tap"), c.built);
        EXPECT_EQ(heard, c.built && c.listensTo ? 1 : 0);
        EXPECT_EQ(events.recorded().size(), c.recording ? 1u : 0u);
    }
    engine::Events fresh;
    fresh.emit("tap", {{"name", "pick"}});
    EXPECT_TRUE(fresh.recorded().empty());
}

// A listener that is forgotten hears nothing more; the others still do.
TEST(Events, AForgottenListenerHearsNothingMore) {
    engine::Events events;
    int first = 0, second = 0;
    auto id = events.listen([&](const engine::Event&) { ++first; });
    events.listen([&](const engine::Event&) { ++second; });
    events.emit("tap");
    events.forget(id);
    events.emit("tap");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

}  // namespace
