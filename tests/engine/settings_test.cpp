#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/services/settings.h"

namespace {

namespace fs = std::filesystem;

const nlohmann::json kValid = {
    {"storeHost", "store.example.com"},  {"makerHost", "maker.example.com:8443"},
    {"pelicanBannerId", "pb-SECRET-1"},  {"pelicanInterstitialId", "pi-SECRET-2"},
    {"vistaGameId", "7654321"},          {"applicationId", "com.example.jam_factory"},
    {"childDirected", true},             {"maxContentRating", "G"},
};

class SettingsFile : public ::testing::Test {
protected:
    fs::path write(const std::string& text) {
        std::ofstream(file_) << text;
        return file_;
    }
    void TearDown() override { fs::remove(file_); }
    fs::path file_ = fs::temp_directory_path() / ("jf-settings-" + std::to_string(::getpid()) + ".json");
};

TEST_F(SettingsFile, ReadsEveryKey) {
    engine::Settings s = engine::Settings::load(write(kValid.dump()));
    EXPECT_EQ(s.storeHost, "store.example.com");
    EXPECT_EQ(s.makerHost, "maker.example.com:8443");
    EXPECT_EQ(s.pelicanBannerId, "pb-SECRET-1");
    EXPECT_EQ(s.pelicanInterstitialId, "pi-SECRET-2");
    EXPECT_EQ(s.vistaGameId, "7654321");
    EXPECT_EQ(s.applicationId, "com.example.jam_factory");
    EXPECT_TRUE(s.childDirected);
    EXPECT_EQ(s.maxContentRating, "G");
}

TEST(Settings, ShippedFileIsValid) {
    engine::Settings s = engine::Settings::load(fs::path(JF_SOURCE_ASSETS) / "config" / "settings.json");
    EXPECT_FALSE(s.storeHost.empty());
    EXPECT_EQ(s.vistaGameId.size(), 7u);
}

struct BadCase {
    const char* what;
    std::function<void(nlohmann::json&)> edit;
    const char* mustName;      // the key (or problem) the message names
    const char* mustNotLeak;   // a value that must not appear in the message
};

TEST_F(SettingsFile, ErrorsNameTheFileAndKeyButNotTheValue) {
    const BadCase cases[] = {
        {"unknown key", [](auto& j) { j["bannerId"] = "x"; }, "\"bannerId\"", nullptr},
        {"missing key", [](auto& j) { j.erase("vistaGameId"); }, "\"vistaGameId\"", nullptr},
        {"wrong type", [](auto& j) { j["childDirected"] = "yes"; }, "\"childDirected\"", nullptr},
        {"number for text", [](auto& j) { j["vistaGameId"] = 1234567; }, "\"vistaGameId\"", nullptr},
        {"six digits", [](auto& j) { j["vistaGameId"] = "SEC123"; }, "7 decimal digits", "SEC123"},
        {"eight digits", [](auto& j) { j["vistaGameId"] = "12345678"; }, "\"vistaGameId\"", "12345678"},
        {"host with scheme", [](auto& j) { j["storeHost"] = "https://store.example.com"; }, "\"storeHost\"", nullptr},
        {"host with path", [](auto& j) { j["makerHost"] = "example.com/x"; }, "\"makerHost\"", nullptr},
        {"empty ad id", [](auto& j) { j["pelicanBannerId"] = ""; }, "\"pelicanBannerId\"", nullptr},
        {"ad id with space", [](auto& j) { j["pelicanInterstitialId"] = "TOP SECRET"; }, "\"pelicanInterstitialId\"", "TOP SECRET"},
        {"package of one segment", [](auto& j) { j["applicationId"] = "jamfactory"; }, "\"applicationId\"", nullptr},
        {"package segment starting with digit", [](auto& j) { j["applicationId"] = "com.1jam"; }, "\"applicationId\"", nullptr},
        {"unknown rating", [](auto& j) { j["maxContentRating"] = "X"; }, "\"maxContentRating\"", nullptr},
    };
    for (const BadCase& c : cases) {
        nlohmann::json j = kValid;
        c.edit(j);
        fs::path file = write(j.dump());
        try {
            engine::Settings::load(file);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(file.string()), std::string::npos) << c.what << ": " << msg;
            EXPECT_NE(msg.find(c.mustName), std::string::npos) << c.what << ": " << msg;
            if (c.mustNotLeak) {
                EXPECT_EQ(msg.find(c.mustNotLeak), std::string::npos) << c.what << ": " << msg;
            }
        }
    }
}

TEST_F(SettingsFile, BrokenFilesAreErrorsNamingTheFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\"storeHost\": ", "not valid JSON"},
        {"[1, 2]", "JSON object"},
        {"", "not valid JSON"},
    };
    for (auto [text, problem] : cases) {
        fs::path file = write(text);
        try {
            engine::Settings::load(file);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(problem), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(engine::Settings::load(file_.string() + ".missing"), std::runtime_error);
}

}  // namespace
