/*
 * Exercises engine::Store, a map of 32-bit integers kept in a JSON file, mostly by writing with
 * one instance and reading back with another. The fixture gives each test its own folder and
 * records events, so a test can check the file on disk, the values in memory and the errors
 * reported. The tests cover restarts, failed writes, unreadable and corrupt files, and instances
 * that share one file. The last group forks real processes, some of them killed in the middle of
 * writing, and the parent then checks that no confirmed key is missing. Most tests build a store
 * after preparing the folder, because the constructor is what reads the file and sets a corrupt
 * one aside.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/events.h"
#include "engine/services/store.h"

namespace {

// Keys built by appending: g++ 12 takes "literal" + std::string for an overlapping copy (-Wrestrict).
std::string numberedKey(int i) {
    std::string key = "k";
    key += std::to_string(i);
    return key;
}

// The 'k' in the middle keeps the pairs apart: (1, 12) gives "w1k12" and (11, 2) gives "w11k2",
// where bare digits would make both "w112".
std::string writerKey(int w, int k) {
    std::string key = "w";
    key += std::to_string(w);
    key += 'k';
    key += std::to_string(k);
    return key;
}

namespace fs = std::filesystem;

class StoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs and the tests of one run in
        // separate folders. An old folder of the same name is wiped first, since leftover
        // set-aside files would change which name is free.
        dir_ = fs::temp_directory_path() / ("jf-store-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "store.json";
        // Recording has to be on before a store is built, because the constructor itself can
        // report errors.
        events_.setRecording(true);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode on both sides lets tests compare contents byte for byte with readRaw().
    void writeRaw(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
    std::vector<std::string> errorLogs() const {
        std::vector<std::string> out;
        for (const engine::Event& e : events_.ofType("error")) out.push_back(e.fields["message"]);
        return out;
    }
    std::string readRaw() const { return readRaw(file_); }
    // A file that cannot be opened gives an empty string, the same as an empty file, so callers
    // check existence separately where it matters.
    static std::string readRaw(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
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
        // The two ends of the 32-bit range have to pass through the JSON text unchanged.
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
    // One event for each of the four set() calls and none from loading in the second store. Index
    // 1 is therefore the second write of IsRated, with value 1.
    ASSERT_EQ(stores.size(), 4u);
    EXPECT_EQ(stores[1].fields["key"], "IsRated");
    EXPECT_EQ(stores[1].fields["value"], 1);
}

TEST_F(StoreFile, MissingFolderIsCreatedOnFirstWrite) {
    fs::path nested = dir_ / "a" / "b" / "store.json";
    engine::Store(nested, &events_).set("IsRated", 0);
    // The fallback 5 differs from the stored 0, so a lost value cannot pass for a saved one.
    EXPECT_EQ(engine::Store(nested, &events_).get("IsRated", 5), 0);
}

TEST(Store, EmptyPathKeepsValuesInMemory) {
    engine::Store store({}, nullptr);
    store.set("IsRated", 1);
    EXPECT_EQ(store.get("IsRated"), 1);
}

TEST_F(StoreFile, WriteFailureIsAnErrorEventAndTheValueKept) {
    fs::create_directories(file_.string() + ".tmp");  // the temporary cannot be opened
    // With something inside it, the folder cannot be cleared by a plain remove(), so the obstacle
    // stays until the test calls remove_all().
    fs::create_directories(file_.string() + ".tmp/x");
    engine::Store store(file_, &events_);
    store.set("IsRated", 12345);
    EXPECT_EQ(store.get("IsRated"), 12345);
    ASSERT_EQ(errorLogs().size(), 1u);
    EXPECT_NE(errorLogs()[0].find("cannot write " + file_.string()), std::string::npos) << errorLogs()[0];
    EXPECT_EQ(errorLogs()[0].find("12345"), std::string::npos) << "the message shows the content: " << errorLogs()[0];
    // The change of value is announced even though it did not reach the disk.
    EXPECT_EQ(events_.ofType("store").size(), 1u);
    // The write is tried again with the next value.
    fs::remove_all(file_.string() + ".tmp");
    // Setting another key also carries the earlier IsRated to disk, which shows that a failed
    // write leaves its key waiting and not forgotten.
    store.set("other", 1);
    EXPECT_EQ(engine::Store(file_, nullptr).get("IsRated"), 12345);
}

TEST_F(StoreFile, LeftoverTemporaryIsIgnored) {
    engine::Store(file_, &events_).set("IsRated", 0);
    // The leftover says 1 and the good file says 0, so the value read below shows which of the two
    // was used. Starting the store also deletes the leftover.
    std::ofstream(file_.string() + ".tmp") << "{\"IsRated\": 1, garbage";
    engine::Store store(file_, &events_);
    EXPECT_EQ(store.get("IsRated", 5), 0);
    EXPECT_FALSE(fs::exists(file_.string() + ".tmp"));
    EXPECT_TRUE(errorLogs().empty());
}

// One unreadable content and the names it should be moved to. The suffixes are added to the full
// file name, and the first free one is taken: with ".corrupt" and ".corrupt.2" in use, the file
// goes to ".corrupt.3" at the start and the next corrupt one to ".corrupt.4".
struct CorruptCase {
    const char* what;
    const char* text;
    const char* problem;
    std::vector<std::string> taken{};  // set-aside names in use before: "NAME/" a folder, else a file
    const char* aside = ".corrupt";    // where the file is set aside
    const char* next = ".corrupt.2";   // where the same bytes, left again by another instance, go at the next write
};

TEST_F(StoreFile, CorruptFileIsReportedOnceSetAsideAndReadAsEmpty) {
    const CorruptCase cases[] = {
        {"garbage", "\x01\x02not json", "not valid JSON"},
        {"cut short", "{\"IsRated\": 1", "not valid JSON"},
        {"empty", "", "empty"},
        {"array", "[1, 2]", "not a JSON object"},
        {"number", "7", "not a JSON object"},
        {"an older set-aside file", "[3]", "not a JSON object", {".corrupt"}, ".corrupt.2", ".corrupt.3"},
        {"a folder and a file in the first names", "[3]", "not a JSON object", {".corrupt/", ".corrupt.2"}, ".corrupt.3",
         ".corrupt.4"},
    };
    const std::string earlier = "an earlier corrupt store";
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Set-aside files from the case before would take up names and shift the expected
        // suffixes.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        events_.clear();
        for (const std::string& name : c.taken) {
            if (name.back() == '/')
                fs::create_directories(file_.string() + name);
            else
                std::ofstream(file_.string() + name) << earlier;
        }
        writeRaw(c.text);
        engine::Store store(file_, &events_);
        EXPECT_FALSE(store.has("IsRated"));
        auto errors = errorLogs();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
        // The closing parenthesis is part of the match, so ".corrupt" is not satisfied by a
        // message that says ".corrupt.2".
        EXPECT_NE(errors[0].find(std::string("(the old file is kept as store.json") + c.aside + ")"), std::string::npos) << errors[0];
        EXPECT_EQ(readRaw(file_.string() + c.aside), c.text);
        EXPECT_FALSE(fs::exists(file_));
        for (const std::string& name : c.taken) {
            if (name.back() != '/') {
                EXPECT_EQ(readRaw(file_.string() + name), earlier) << name;
            }
        }
        // Another instance leaves the same bytes meanwhile: the next write sets them aside too.
        writeRaw(c.text);
        events_.clear();
        // set() looks at the file again before replacing it, so it finds the corrupt bytes written
        // after the start and moves them away before it writes its own content.
        store.set("IsRated", 0);
        ASSERT_EQ(errorLogs().size(), 1u);
        EXPECT_NE(errorLogs()[0].find(std::string("it is replaced (the old file is kept as store.json") + c.next + ")"),
                  std::string::npos)
            << errorLogs()[0];
        EXPECT_EQ(readRaw(file_.string() + c.next), c.text);
        EXPECT_EQ(readRaw(file_.string() + c.aside), c.text);
        // The write started a good file, and reading it again reports nothing.
        events_.clear();
        EXPECT_EQ(engine::Store(file_, &events_).get("IsRated", 5), 0);
        EXPECT_TRUE(errorLogs().empty());
    }
}

// What the store must never do: throw away data it could not read.
TEST_F(StoreFile, OnlyAFileReadInFullThatFailsToParseIsSetAside) {
    // One thing found at the store's path and how the store should treat it. An empty list of
    // messages means that the start must report no error at all.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::vector<std::string> said;       // found in the errors of the start, each in one
        std::map<std::string, int> kept;     // what the store starts with
        bool written;                        // whether a later set() reaches the file
    };
    // The returned function holds just the pointer, so the text has to outlive the table; string
    // literals do.
    auto text = [](const char* t) { return [t](const fs::path& f) { std::ofstream(f, std::ios::binary) << t; }; };
    // The link in the third case points to itself, so opening it fails whatever the permissions.
    // The large file is valid JSON padded with 2 << 20 = 2097152 spaces, which leaves its size as
    // the reason to refuse it. 4294967296 is 2^32, beyond any 32-bit integer. In the two cases
    // with bad values the document still parses, so the good keys are kept and the file is not
    // treated as corrupt.
    const Case cases[] = {
        {"a folder in its place", [](const fs::path& f) { fs::create_directories(f / "inside"); },
         {"is a folder, not a file; it is left as it is and the store runs from memory"}, {}, false},
        {"a pipe in its place", [](const fs::path& f) { ::mkfifo(f.c_str(), 0644); },
         {"is not a regular file"}, {}, false},
        {"cannot be read for the moment", [](const fs::path& f) { fs::create_symlink(f.filename(), f); },
         {"cannot be read: ", "runs from memory for this run"}, {}, false},
        {"far too large", [](const fs::path& f) { std::ofstream(f) << "{\"IsRated\": 1" << std::string(2 << 20, ' ') << "}"; },
         {"is larger than"}, {}, false},
        {"one value out of range", text("{\"IsRated\": 1, \"big\": 4294967296, \"level\": 3}"),
         {"holds \"big\", which is not a 32-bit integer; that value is dropped"}, {{"IsRated", 1}, {"level", 3}}, true},
        {"values of the wrong kind", text("{\"half\": 1.5, \"IsRated\": 1, \"word\": \"1\"}"),
         {"\"half\"", "\"word\""}, {{"IsRated", 1}}, true},
        {"no name left to set a corrupt file aside",
         [](const fs::path& f) {
             std::ofstream(f) << "not json";
             std::ofstream(f.string() + ".corrupt") << "kept";
             // Together with the plain ".corrupt" above, the numbers 2 to 100 make 100 names
             // taken, the whole range that the message mentions.
             for (int n = 2; n <= 100; ++n) std::ofstream(f.string() + ".corrupt." + std::to_string(n)) << "kept";
         },
         {"could not be set aside (every name from store.json.corrupt to store.json.corrupt.100 is taken)",
          "runs from memory for this run"},
         {}, false},
        {"a link to the file, written through",
         [](const fs::path& f) {
             fs::create_directories(f.parent_path() / "real");
             std::ofstream(f.parent_path() / "real" / "store.json") << "{\"level\": 3}";
             // A relative link target is resolved from the folder of the link, so this leads to
             // real/store.json beside it.
             fs::create_symlink(fs::path("real") / "store.json", f);
         },
         {}, {{"level", 3}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        events_.clear();
        c.make(file_);
        std::error_code ec;
        // Reading is limited to regular files because opening a pipe that has no writer would
        // block the test. The error code overload keeps the self-referring link from throwing.
        std::string before = fs::is_regular_file(file_, ec) ? readRaw() : std::string();
        // symlink_status() looks at the link itself and not its target, so replacing a link by a
        // plain file shows up as a changed type.
        fs::file_type type = fs::symlink_status(file_).type();
        auto listing = [&] {
            // A set makes the comparison independent of the order in which the folder is walked.
            std::set<fs::path> names;
            for (const auto& entry : fs::recursive_directory_iterator(dir_)) names.insert(entry.path());
            return names;
        };
        const std::set<fs::path> files = listing();

        engine::Store store(file_, &events_);
        auto errors = errorLogs();
        EXPECT_EQ(errors.empty(), c.said.empty());
        for (const std::string& message : errors) EXPECT_NE(message.find(file_.string()), std::string::npos) << message;
        // Each part may be in a different message: "half" and "word" are two bad values and need
        // not share one error.
        for (const std::string& part : c.said)
            EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& m) { return m.find(part) != std::string::npos; }))
                << part;
        for (auto& [key, value] : c.kept) EXPECT_EQ(store.get(key, -1), value) << key;
        EXPECT_EQ(listing(), files) << "a file was moved or made";
        EXPECT_EQ(fs::symlink_status(file_).type(), type) << "the file was moved or replaced";
        if (!before.empty()) {
            EXPECT_EQ(readRaw(), before);
        }

        events_.clear();
        // The value must be usable from memory in every case; what differs is whether it reaches
        // the file.
        store.set("IsRated", 7);
        EXPECT_EQ(store.get("IsRated"), 7);
        if (c.written) {
            EXPECT_TRUE(errorLogs().empty());
            engine::Store again(file_, nullptr);
            EXPECT_EQ(again.get("IsRated"), 7);
            for (auto& [key, value] : c.kept) {
                // IsRated was just set to 7, so the value it had at the start no longer applies.
                if (key == "IsRated") continue;
                EXPECT_EQ(again.get(key, -1), value) << key;
            }
            EXPECT_EQ(fs::symlink_status(file_).type(), type) << "the write replaced a link by a file";
        } else {
            ASSERT_EQ(errorLogs().size(), 1u);
            EXPECT_NE(errorLogs()[0].find("not written to " + file_.string()), std::string::npos) << errorLogs()[0];
            EXPECT_EQ(fs::symlink_status(file_).type(), type);
        }
    }
}

// Two windows or tabs on one store: each write merges by key, so neither
// loses a key the other wrote, whatever each had read when it started.
TEST_F(StoreFile, InstancesSharingTheFileMergeByKey) {
    writeRaw("{\"IsRated\": 0, \"level\": 1}");
    // Both stores load before either writes, so each later holds a stale copy of what the other
    // changed.
    engine::Store first(file_, &events_);
    engine::Store second(file_, &events_);
    // On disk the pair IsRated, level goes from 0, 1 to 1, 1 here, then to 1, 2 with the second
    // store's write. The third write adds sound and leaves level at 2, because a store puts
    // forward the key it set and takes the rest from the file.
    first.set("IsRated", 1);
    second.set("level", 2);   // holds the IsRated it read at the start, 0
    first.set("sound", 1);    // holds the level it read at the start, 1
    EXPECT_EQ(second.get("IsRated"), 1) << "a write reads the other's keys back";
    engine::Store after(file_, &events_);
    EXPECT_EQ(after.get("IsRated"), 1);
    EXPECT_EQ(after.get("level"), 2);
    EXPECT_EQ(after.get("sound"), 1);
    EXPECT_TRUE(errorLogs().empty());
}

// Processes sharing the store at the same moment: writers wait for each
// other's merge, and an instance that starts meanwhile leaves a write in
// flight alone. Every set() reaches the disk, and no key is lost.
TEST_F(StoreFile, ConcurrentInstancesLoseNoKey) {
    struct Case {
        const char* what;
        int writers, starters;
    };
    const Case cases[] = {{"writers at the same moment", 4, 0}, {"instances starting while others write", 2, 2}};
    constexpr int kKeys = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The writers use separate keys, so the finished file holds 4 * 40 = 160 in the first case
        // and 2 * 40 = 80 in the second. Starters use this number to see that the writers are
        // done.
        const std::size_t total = std::size_t(c.writers) * kKeys;
        std::vector<pid_t> children;
        for (int w = 0; w < c.writers + c.starters; ++w) {
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // After fork() the child has its own copy of memory, and events recorded there
                // would not reach the parent. It therefore keeps its own recorder and reports
                // through its exit status. Leaving by _exit() also skips the fixture's TearDown(),
                // which would delete the folder under the other processes.
                engine::Events events;
                events.setRecording(true);
                // The limit on the starters' loop ends it even if a key never arrives; the
                // parent's check of every key then shows the loss.
                if (w < c.writers) {
                    engine::Store store(file_, &events);
                    for (int k = 0; k < kKeys; ++k) store.set(writerKey(w, k), k);
                } else {
                    // Starts again and again until every writer is done.
                    for (int i = 0; i < 20000 && engine::Store(file_, &events).values().size() < total; ++i) {
                    }
                }
                ::_exit(events.ofType("error").empty() ? 0 : 1);
            }
            children.push_back(child);
        }
        for (pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a child saw an error";
        }
        // Opened after all children have been waited for, so it reads the final state.
        engine::Store store(file_, &events_);
        for (int w = 0; w < c.writers; ++w)
            for (int k = 0; k < kKeys; ++k) EXPECT_EQ(store.get(writerKey(w, k), -1), k);
    }
}

// The browser brings its copy of the file up to date before each write.
TEST_F(StoreFile, DeferredWritesWaitForTheBackendsFlush) {
    engine::Store store(file_, &events_);
    int asked = 0;
    // From here set() keeps the value in memory and asks for a flush through the callback; the
    // file is untouched until flush() is called.
    store.deferWrites([&] { ++asked; });
    store.set("IsRated", 1);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_TRUE(store.pending());
    writeRaw("{\"level\": 4}");  // another tab's write arrived meanwhile
    // The flush reads the file as it is now and merges into it, so level 4, which this store had
    // not seen at its start, survives next to IsRated 1.
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.pending());
    engine::Store after(file_, nullptr);
    EXPECT_EQ(after.get("IsRated"), 1);
    EXPECT_EQ(after.get("level"), 4);
}

// A child writes a new key per step and confirms each finished set() on a
// pipe; it is killed at varied points. Whatever was confirmed must be there.
TEST_F(StoreFile, KilledWriterNeverLosesAConfirmedValue) {
    const int killAfter[] = {1, 3, 7, 12, 20, 33, 41, 58, 75, 99};
    int expected = 0;  // keys k1..kN confirmed over all rounds
    // The file is kept between rounds, so each child continues from what the killed one before it
    // left.
    for (int round = 0; round < static_cast<int>(std::size(killAfter)); ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            engine::Store store(file_, nullptr);
            // The keys have no gaps, so the first missing number is where to go on. It can be one
            // past the last confirmed key plus one, if that write finished before the kill.
            int i = 1;
            while (store.has(numberedKey(i))) ++i;
            for (;; ++i) {
                // The number is sent after set() has returned, which is what makes it a
                // confirmation. An int is far below the size up to which pipe writes are atomic,
                // so the parent does not read half a number.
                store.set(numberedKey(i), i);
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(1);
            }
        }
        ::close(fds[1]);
        // The parent has closed its own write end, so once the child is dead read() returns 0 and
        // the draining loop below ends. At that point value still holds the last number received.
        int confirmed = 0, value = 0;
        while (confirmed < killAfter[round] && ::read(fds[0], &value, sizeof value) == sizeof value) ++confirmed;
        ::kill(child, SIGKILL);
        // The child is reaped before the pipe is drained, so no confirmation can arrive after the
        // draining.
        int status = 0;
        ::waitpid(child, &status, 0);
        // Confirmations sent before the kill but not yet read count as well.
        while (::read(fds[0], &value, sizeof value) == sizeof value) ++confirmed;
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        ASSERT_GT(confirmed, 0);
        // The last number and not the count, since numbering runs on across rounds: a child that
        // starts at k5 and confirms three keys leaves 7 here.
        expected = value;

        // The raw file is parsed before a store opens it, because a store would move a corrupt
        // file away. With exceptions off, a failed parse gives a discarded value.
        std::ifstream in(file_);
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "round " << round << ": the file does not parse";
        engine::Store store(file_, &events_);
        for (int i = 1; i <= expected; ++i) ASSERT_EQ(store.get(numberedKey(i), -1), i) << "round " << round;
        // At most the one write in flight at the kill got in on top.
        EXPECT_FALSE(store.has(numberedKey(expected + 2))) << "round " << round;
    }
    // The events are not cleared between rounds, so this covers the parent's stores of every
    // round.
    EXPECT_TRUE(errorLogs().empty());
    EXPECT_FALSE(fs::exists(file_.string() + ".corrupt"));
}

}  // namespace
