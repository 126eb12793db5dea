// The game's keys of the build's settings: the shipped file holds them all,
// each bad value is refused naming its key, and an engine without assets
// leaves the defaults that keep every ad request child-directed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/settings.h"

namespace {

namespace fs = std::filesystem;

// Writes settings as JSON to a temporary file, loads them through the engine with the game's list
// of keys, and checks either the resulting struct or the error. The bad cases start from the valid
// set below and change one key each, so a refusal can be traced to that change. Two further tests
// skip the temporary file: one loads the shipped settings, the other starts from an empty settings
// object.
const nlohmann::json kValid = {
    {"storeHost", "store.example.com"},  {"makerHost", "maker.example.com:8443"},
    {"pelicanBannerId", "pb-SECRET-1"},  {"pelicanInterstitialId", "pi-SECRET-2"},
    {"vistaGameId", "7654321"},          {"applicationId", "com.example.jam_factory"},
    {"childDirected", true},             {"maxContentRating", "G"},
    {"grownUpCheck", false},
};

class GameSettingsFile : public ::testing::Test {
protected:
    // The temporary stream closes at the end of its statement, so the JSON is on disk before it is
    // read back. A refused value leaves this method as an exception.
    game::GameSettings load(const nlohmann::json& j) {
        std::ofstream(file_) << j.dump();
        return game::gameSettings(engine::Settings::load(file_, game::settingKeys()));
    }
    // Runs after a failed test as well. Removing a file that does not exist is no error here.
    void TearDown() override { fs::remove(file_); }
    // The process id keeps test processes that run side by side from overwriting each other's
    // file.
    fs::path file_ = fs::temp_directory_path() / ("jf-game-settings-" + std::to_string(::getpid()) + ".json");
};

TEST_F(GameSettingsFile, ReadsEveryKey) {
    game::GameSettings s = load(kValid);
    EXPECT_EQ(s.storeHost, "store.example.com");
    // A host may carry a port, though a scheme or a path is refused further down.
    EXPECT_EQ(s.makerHost, "maker.example.com:8443");
    EXPECT_EQ(s.pelicanBannerId, "pb-SECRET-1");
    EXPECT_EQ(s.pelicanInterstitialId, "pi-SECRET-2");
    EXPECT_EQ(s.vistaGameId, "7654321");
    EXPECT_TRUE(s.childDirected);
    EXPECT_EQ(s.maxContentRating, "G");
    EXPECT_FALSE(s.grownUpCheck);
}

TEST(GameSettings, ShippedFileIsValid) {
    // Uses the same key list as the temporary files, so the shipped file has to meet the same
    // rules.
    engine::Settings loaded =
        engine::Settings::load(fs::path(JF_SOURCE_ASSETS) / "config" / "settings.json", game::settingKeys());
    game::GameSettings s = game::gameSettings(loaded);
    EXPECT_FALSE(s.storeHost.empty());
    EXPECT_EQ(s.vistaGameId.size(), 7u);
    // The application id is read from the engine's settings, not from the game's struct.
    EXPECT_FALSE(loaded.applicationId().empty());
    EXPECT_TRUE(s.grownUpCheck) << "the shipped game asks a grown-up before anything leaves it";
}

TEST(GameSettings, WithoutAssetsTheAudienceStaysChildDirected) {
    game::GameSettings s = game::gameSettings(engine::Settings{});
    EXPECT_TRUE(s.childDirected);
    EXPECT_EQ(s.maxContentRating, "G");
    EXPECT_TRUE(s.grownUpCheck);
    EXPECT_TRUE(s.storeHost.empty());
}

struct BadCase {
    const char* what;
    std::function<void(nlohmann::json&)> edit;
    const char* mustName;     // the key (or rule) the message names
    const char* mustNotLeak;  // a value that must not appear in the message
};

TEST_F(GameSettingsFile, BadValuesNameTheKeyButNotTheValue) {
    const BadCase cases[] = {
        {"missing key", [](auto& j) { j.erase("vistaGameId"); }, "\"vistaGameId\"", nullptr},
        {"wrong type", [](auto& j) { j["childDirected"] = "yes"; }, "\"childDirected\"", nullptr},
        {"six characters", [](auto& j) { j["vistaGameId"] = "SEC123"; }, "7 decimal digits", "SEC123"},
        {"eight digits", [](auto& j) { j["vistaGameId"] = "12345678"; }, "\"vistaGameId\"", "12345678"},
        {"host with scheme", [](auto& j) { j["storeHost"] = "https://store.example.com"; }, "\"storeHost\"", nullptr},
        {"host with path", [](auto& j) { j["makerHost"] = "example.com/x"; }, "\"makerHost\"", nullptr},
        {"empty ad id", [](auto& j) { j["pelicanBannerId"] = ""; }, "\"pelicanBannerId\"", nullptr},
        {"ad id with space", [](auto& j) { j["pelicanInterstitialId"] = "TOP SECRET"; }, "\"pelicanInterstitialId\"",
         "TOP SECRET"},
        {"unknown rating", [](auto& j) { j["maxContentRating"] = "X"; }, "\"maxContentRating\"", nullptr},
    };
    for (const BadCase& c : cases) {
        // Each case edits its own copy, so changes do not pile up from one case to the next.
        nlohmann::json j = kValid;
        c.edit(j);
        try {
            load(j);
            // Reached only when load() took the bad value. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(file_.string()), std::string::npos) << c.what << ": " << msg;
            EXPECT_NE(msg.find(c.mustName), std::string::npos) << c.what << ": " << msg;
            // Null means that the case has no value to keep out of the message.
            if (c.mustNotLeak) {
                EXPECT_EQ(msg.find(c.mustNotLeak), std::string::npos) << c.what << ": " << msg;
            }
        }
    }
}

}  // namespace
