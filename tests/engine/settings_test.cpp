/*
 * Checks how engine::Settings reads a JSON settings file against a list of declared keys, and how
 * overrides given as text replace its values. The load tests write a valid document, or a damaged
 * one, to a temporary file through the fixture and pass its path to load(). Refusals are checked
 * by exception type and by wording: the message has to name the file or the key, and in chosen
 * cases must not repeat the offending value. The override refusals call parseOverride() directly
 * and touch no file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/settings.h"

namespace {

namespace fs = std::filesystem;
using Kind = engine::SettingKey::Kind;

// size() counts bytes and must be exactly 3: "JAM" passes, while "SECRET" has 6 and is refused.
bool shortCode(const std::string& s) { return s.size() == 3; }

// The keys a game might declare: any text, a text with a rule, a flag.
const std::vector<engine::SettingKey> kKeys = {
    {"title", Kind::Text},
    {"code", Kind::Text, shortCode, "3 characters"},
    {"quiet", Kind::Flag},
};

// Satisfies the engine's applicationId and every key in kKeys, so when a test changes one entry,
// that entry is the cause of the error.
const nlohmann::json kValid = {
    {"applicationId", "com.example.jam_factory"}, {"title", "Jam"}, {"code", "JAM"}, {"quiet", false}};

class SettingsFile : public ::testing::Test {
protected:
    // The temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before the path is returned. Opening truncates, so a second call in the same test
    // replaces the earlier text.
    fs::path write(const std::string& text) {
        std::ofstream(file_) << text;
        return file_;
    }
    void TearDown() override { fs::remove(file_); }
    // The process id keeps test programs running side by side apart; tests within one process
    // reuse the name and rely on TearDown() between them.
    fs::path file_ = fs::temp_directory_path() / ("jf-settings-" + std::to_string(::getpid()) + ".json");
};

TEST_F(SettingsFile, ReadsTheEnginesKeyAndEveryDeclaredKey) {
    engine::Settings s = engine::Settings::load(write(kValid.dump()), kKeys);
    EXPECT_EQ(s.applicationId(), "com.example.jam_factory");
    EXPECT_EQ(s.find("title"), engine::Settings::Value{"Jam"});
    EXPECT_EQ(s.find("code"), engine::Settings::Value{"JAM"});
    EXPECT_EQ(s.find("quiet"), engine::Settings::Value{false});
    EXPECT_FALSE(s.find("storeHost").has_value());
}

struct BadCase {
    const char* what;
    std::function<void(nlohmann::json&)> edit;
    const char* mustName;     // the key (or problem) the message names
    const char* mustNotLeak;  // a value that must not appear in the message
};

TEST_F(SettingsFile, ErrorsNameTheFileAndKeyButNotTheValue) {
    const BadCase cases[] = {
        {"unknown key", [](auto& j) { j["bannerId"] = "x"; }, "unknown key \"bannerId\"", nullptr},
        {"missing declared key", [](auto& j) { j.erase("code"); }, "missing key \"code\"", nullptr},
        {"missing engine key", [](auto& j) { j.erase("applicationId"); }, "missing key \"applicationId\"", nullptr},
        {"text for a flag", [](auto& j) { j["quiet"] = "yes"; }, "\"quiet\" must be true or false", nullptr},
        {"number for text", [](auto& j) { j["title"] = 1234567; }, "\"title\" must be a string", nullptr},
        {"text against its rule", [](auto& j) { j["code"] = "SECRET"; }, "\"code\" must be 3 characters", "SECRET"},
        {"package of one segment", [](auto& j) { j["applicationId"] = "jamfactory"; }, "\"applicationId\"",
         "jamfactory"},
        {"package segment starting with digit", [](auto& j) { j["applicationId"] = "com.1jam"; }, "\"applicationId\"",
         nullptr},
    };
    for (const BadCase& c : cases) {
        // A fresh copy per case, so that the edits do not add up.
        nlohmann::json j = kValid;
        c.edit(j);
        fs::path file = write(j.dump());
        try {
            engine::Settings::load(file, kKeys);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(file.string()), std::string::npos) << c.what << ": " << msg;
            EXPECT_NE(msg.find(c.mustName), std::string::npos) << c.what << ": " << msg;
            // Null means the case has no leak check, and find() must not be given a null pointer.
            if (c.mustNotLeak) {
                EXPECT_EQ(msg.find(c.mustNotLeak), std::string::npos) << c.what << ": " << msg;
            }
        }
    }
}

TEST_F(SettingsFile, KeysNobodyDeclaredAreUnknown) {
    // Without a key list, the title, code and quiet of the full document count as unknown, while a
    // document with applicationId alone loads.
    EXPECT_THROW(engine::Settings::load(write(kValid.dump())), std::runtime_error);
    engine::Settings s = engine::Settings::load(write(R"({"applicationId": "com.example.jam"})"));
    EXPECT_EQ(s.applicationId(), "com.example.jam");
}

TEST_F(SettingsFile, OverridesReplaceTheFilesValuesForOneRun) {
    // Override values are text, converted by the kind of the key: "true" comes back as a bool. The
    // title has no override and keeps the value from the file.
    const engine::Settings::Override overrides[] = {{"quiet", "true"}, {"code", "ABC"}, {"applicationId", "org.x.y"}};
    engine::Settings s = engine::Settings::load(write(kValid.dump()), kKeys, overrides);
    EXPECT_EQ(s.find("quiet"), engine::Settings::Value{true});
    EXPECT_EQ(s.find("code"), engine::Settings::Value{"ABC"});
    EXPECT_EQ(s.find("title"), engine::Settings::Value{"Jam"});
    EXPECT_EQ(s.applicationId(), "org.x.y");
}

TEST(SettingOverride, RefusedNamingTheKeyAndRuleButNotTheValue) {
    const std::pair<engine::Settings::Override, const char*> cases[] = {
        {{"colour", "red"}, "colour: no such setting (applicationId, title, code, quiet)"},
        {{"quiet", "yes"}, "quiet: must be true or false"},
        {{"quiet", "TRUE"}, "quiet: must be true or false"},
        {{"code", "SECRET"}, "code: must be 3 characters"},
        {{"applicationId", "jamfactory"}, "applicationId: must be a package name"},
    };
    for (const auto& [o, says] : cases) {
        try {
            engine::Settings::parseOverride(o, kKeys);
            ADD_FAILURE() << o.key << "=" << o.value << ": accepted";
        } catch (const std::invalid_argument& e) {
            std::string msg = e.what();
            // rfind() with position 0 can match at the start alone, so this is a prefix test and
            // the message may go on after the expected words.
            EXPECT_EQ(msg.rfind(says, 0), 0u) << msg;
            if (o.key != "colour") {
                EXPECT_EQ(msg.find(o.value), std::string::npos) << msg;
            }
        }
    }
}

TEST_F(SettingsFile, BrokenFilesAreErrorsNamingTheFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\"applicationId\": ", "not valid JSON"},
        {"[1, 2]", "JSON object"},
        {"", "not valid JSON"},
    };
    for (auto [text, problem] : cases) {
        fs::path file = write(text);
        try {
            engine::Settings::load(file, kKeys);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(problem), std::string::npos) << e.what();
        }
    }
    // This path is not written by the test, so it covers an absent file rather than a broken one.
    EXPECT_THROW(engine::Settings::load(file_.string() + ".missing", kKeys), std::runtime_error);
}

}  // namespace
