/*
 * Checks how addresses are built and how one reaches the outside. The two helper tests call free
 * functions with plain values; the last runs on the fixture's engine and compares the address the
 * platform was given with the one recorded in the event trace.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/services/platform.h"

namespace {

TEST(UrlEncode, KeepsOnlyTheUnreservedSet) {
    // Encoding goes byte by byte: é is two bytes and becomes %C3%A9. The explicit length 3 keeps
    // the leading NUL, at which the literal would otherwise end.
    const std::pair<std::string, std::string> cases[] = {
        {"com.example.jamfactory", "com.example.jamfactory"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a+b&c=d?e#f/g", "a%2Bb%26c%3Dd%3Fe%23f%2Fg"},
        {"100%", "100%25"},
        {"\xc3\xa9", "%C3%A9"},
        {std::string("\0\x7f\xff", 3), "%00%7F%FF"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(engine::urlEncode(in), out) << in;
}

TEST(SecureAddress, BuildsHostPathAndEncodedQuery) {
    EXPECT_EQ(engine::secureAddress("store.example.com", "/store/apps/details", {{"id", "com.example.jam"}}),
              "https://store.example.com/store/apps/details?id=com.example.jam");
    EXPECT_EQ(engine::secureAddress("maker.example.com", "/privacy-policy.html"), "https://maker.example.com/privacy-policy.html");
    // A path without a leading slash gains one, and an empty value keeps its "=".
    EXPECT_EQ(engine::secureAddress("h", "p", {{"a b", "x&y"}, {"k", ""}}), "https://h/p?a%20b=x%26y&k=");
}

class PlatformTest : public jftest::EngineTest {};

TEST_F(PlatformTest, OpenUrlGoesThroughThePlatformAndIntoTheTrace) {
    engine.openUrl("https://store.example.com/store/apps/details?id=test.jamfactory");
    ASSERT_EQ(platform.opened.size(), 1u);
    EXPECT_EQ(platform.opened[0], "https://store.example.com/store/apps/details?id=test.jamfactory");
    auto urls = engine.events().ofType("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].fields["address"], platform.opened[0]);
}

}  // namespace
