#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/events.h"
#include "engine/services/store.h"

namespace {

namespace fs = std::filesystem;

class StoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("jf-store-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "store.json";
    }
    void TearDown() override { fs::remove_all(dir_); }

    void writeRaw(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
    std::vector<std::string> errorLogs() const {
        std::vector<std::string> out;
        for (const engine::Event& e : events_.ofType("log"))
            if (e.fields["level"] == "error") out.push_back(e.fields["message"]);
        return out;
    }

    fs::path dir_, file_;
    engine::Events events_;
};

TEST_F(StoreFile, ValuesSurviveARestart) {
    {
        engine::Store store(file_, &events_);
        EXPECT_FALSE(store.has("IsRated"));
        EXPECT_EQ(store.get("IsRated", 7), 7);
        store.set("IsRated", 0);
        store.set("IsRated", 1);
        store.set("low", INT32_MIN);
        store.set("high", INT32_MAX);
    }
    engine::Store again(file_, &events_);
    EXPECT_TRUE(again.has("IsRated"));
    EXPECT_EQ(again.get("IsRated"), 1);
    EXPECT_EQ(again.get("low"), INT32_MIN);
    EXPECT_EQ(again.get("high"), INT32_MAX);
    EXPECT_FALSE(fs::exists(file_.string() + ".tmp"));
    EXPECT_TRUE(errorLogs().empty());
    auto stores = events_.ofType("store");
    ASSERT_EQ(stores.size(), 4u);
    EXPECT_EQ(stores[1].fields["key"], "IsRated");
    EXPECT_EQ(stores[1].fields["value"], 1);
}

TEST_F(StoreFile, MissingFolderIsCreatedOnFirstWrite) {
    fs::path nested = dir_ / "a" / "b" / "store.json";
    engine::Store(nested, &events_).set("IsRated", 0);
    EXPECT_EQ(engine::Store(nested, &events_).get("IsRated", 5), 0);
}

TEST(Store, EmptyPathKeepsValuesInMemory) {
    engine::Store store({}, nullptr);
    store.set("IsRated", 1);
    EXPECT_EQ(store.get("IsRated"), 1);
}

TEST_F(StoreFile, WriteFailureIsReportedAndTheValueKept) {
    fs::create_directories(file_.string() + ".tmp");  // the temporary cannot be opened
    fs::create_directories(file_.string() + ".tmp/x");
    engine::Store store(file_, &events_);
    store.set("IsRated", 1);
    EXPECT_EQ(store.get("IsRated"), 1);
    ASSERT_EQ(errorLogs().size(), 1u);
    EXPECT_NE(errorLogs()[0].find(file_.string()), std::string::npos);
}

TEST_F(StoreFile, LeftoverTemporaryIsIgnored) {
    engine::Store(file_, &events_).set("IsRated", 0);
    std::ofstream(file_.string() + ".tmp") << "{\"IsRated\": 1, garbage";
    engine::Store store(file_, &events_);
    EXPECT_EQ(store.get("IsRated", 5), 0);
    EXPECT_FALSE(fs::exists(file_.string() + ".tmp"));
    EXPECT_TRUE(errorLogs().empty());
}

struct CorruptCase {
    const char* what;
    const char* text;
    const char* problem;
};

TEST_F(StoreFile, CorruptFileIsReportedOnceSetAsideAndReadAsEmpty) {
    const CorruptCase cases[] = {
        {"garbage", "\x01\x02not json", "not valid JSON"},
        {"cut short", "{\"IsRated\": 1", "not valid JSON"},
        {"empty", "", "empty"},
        {"array", "[1, 2]", "not a JSON object"},
        {"text value", "{\"IsRated\": \"1\"}", "\"IsRated\""},
        {"fraction", "{\"IsRated\": 1.5}", "\"IsRated\""},
        {"too big", "{\"IsRated\": 4294967296}", "32-bit"},
        {"too small", "{\"IsRated\": -2147483649}", "32-bit"},
    };
    for (const CorruptCase& c : cases) {
        events_.clear();
        fs::remove(file_.string() + ".corrupt");
        writeRaw(c.text);
        engine::Store store(file_, &events_);
        EXPECT_FALSE(store.has("IsRated")) << c.what;
        auto errors = errorLogs();
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << c.what << ": " << errors[0];
        EXPECT_NE(errors[0].find(c.problem), std::string::npos) << c.what << ": " << errors[0];
        EXPECT_TRUE(fs::exists(file_.string() + ".corrupt")) << c.what;
        EXPECT_FALSE(fs::exists(file_)) << c.what;
        // The next write starts a good file, and reading it again reports nothing.
        store.set("IsRated", 0);
        events_.clear();
        EXPECT_EQ(engine::Store(file_, &events_).get("IsRated", 5), 0) << c.what;
        EXPECT_TRUE(errorLogs().empty()) << c.what;
    }
}

TEST_F(StoreFile, FolderInPlaceOfTheFileIsReported) {
    fs::create_directories(file_);
    engine::Store store(file_, &events_);
    EXPECT_FALSE(store.has("IsRated"));
    ASSERT_EQ(errorLogs().size(), 1u);
    EXPECT_NE(errorLogs()[0].find("folder"), std::string::npos) << errorLogs()[0];
}

// A child writes a new key per step and confirms each finished set() on a
// pipe; it is killed at varied points. Whatever was confirmed must be there.
TEST_F(StoreFile, KilledWriterNeverLosesAConfirmedValue) {
    const int killAfter[] = {1, 3, 7, 12, 20, 33, 41, 58, 75, 99};
    int expected = 0;  // keys k1..kN confirmed over all rounds
    for (int round = 0; round < static_cast<int>(std::size(killAfter)); ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            engine::Store store(file_, nullptr);
            int i = 1;
            while (store.has("k" + std::to_string(i))) ++i;
            for (;; ++i) {
                store.set("k" + std::to_string(i), i);
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(1);
            }
        }
        ::close(fds[1]);
        int confirmed = 0, value = 0;
        while (confirmed < killAfter[round] && ::read(fds[0], &value, sizeof value) == sizeof value) ++confirmed;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Confirmations sent before the kill but not yet read count as well.
        while (::read(fds[0], &value, sizeof value) == sizeof value) ++confirmed;
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        ASSERT_GT(confirmed, 0);
        expected = value;

        std::ifstream in(file_);
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "round " << round << ": the file does not parse";
        engine::Store store(file_, &events_);
        for (int i = 1; i <= expected; ++i) ASSERT_EQ(store.get("k" + std::to_string(i), -1), i) << "round " << round;
        // At most the one write in flight at the kill got in on top.
        EXPECT_FALSE(store.has("k" + std::to_string(expected + 2))) << "round " << round;
    }
    EXPECT_TRUE(errorLogs().empty());
    EXPECT_FALSE(fs::exists(file_.string() + ".corrupt"));
}

}  // namespace
