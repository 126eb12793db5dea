// The QA runner against hostile input, as separate processes of the real
// binary: a crash must show as a crash here, not take the test run down.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/file_text.h"

namespace {

namespace fs = std::filesystem;

using tests::fileText;

// Binary mode keeps every byte as given, bad UTF-8 included. The temporary stream closes at the
// end of the statement, so the file is complete before a child process opens it.
void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }

// Changes the first match only. ASSERT_NE leaves just this function, which is why it returns void:
// when `from` is absent the test is marked failed, the file stays whole and the caller goes on.
void replaceIn(const fs::path& p, const std::string& from, const std::string& to) {
    std::string text = fileText(p);
    std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << p;
    write(p, text.replace(at, from.size(), to));
}

struct Outcome {
    int code = -1;        // exit code, or 128 + the signal
    std::string err;      // standard error
    std::string trace;    // the trace file
};

// Fixture for runs of the real binary. A case prepares files under `dir`, calls run(), then reads
// the Outcome, taking the trace apart with lines() and errors().
class QaFaults : public ::testing::Test {
public:
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders. `dir` must be declared before `assets`, whose initialiser uses it.
    fs::path dir = fs::temp_directory_path() / ("jf-faults-" + std::to_string(::getpid()));
    fs::path assets = dir / "assets";

    void SetUp() override { fresh(); }
    void TearDown() override { fs::remove_all(dir); }

    // A fresh folder with a copy of the source assets a case may break.
    void fresh() {
        // Also drops the trace and standard error of an earlier run. A folder that does not exist
        // yet is no error here, so SetUp can call this first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(JF_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    }

    // Runs the binary on the copied assets with a trace, headless unless `args` give
    // another mode (--screenshot); files grow to at most `fileLimit` bytes.
    Outcome run(std::vector<std::string> args, rlim_t fileLimit = RLIM_INFINITY) {
        // Both names are the same for each run. Their text is copied into the Outcome before run()
        // returns, so a later run cannot change an earlier result.
        fs::path trace = dir / "trace.jsonl", err = dir / "stderr.txt";
        std::vector<std::string> all = {JF_BINARY, "--assets", assets.string(), "--trace", trace.string()};
        // Inserted after element 0, which must stay the binary's path because execv takes it from
        // there. The option parser refuses --headless together with --screenshot, hence the test
        // for the latter.
        if (std::find(args.begin(), args.end(), "--screenshot") == args.end()) all.insert(all.begin() + 1, "--headless");
        all.insert(all.end(), args.begin(), args.end());
        pid_t child = ::fork();
        if (child == 0) {
            // Standard error goes to a file rather than a pipe, so the child cannot block on a
            // full pipe while the parent sits in waitpid.
            int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 2);
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            // A full disk: writes past the limit fail with EFBIG instead of killing the process.
            ::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limit are the same. The limit counts for each regular file by itself,
            // stderr.txt included. Like the ignored signal and the alarm, it stays in force across
            // execv and so governs the binary itself.
            rlimit r{fileLimit, fileLimit};
            ::setrlimit(RLIMIT_FSIZE, &r);
            // A run that hangs is a failure too, not a test that never ends.
            ::alarm(60);
            // The pointers lead into the strings of `all`, so `all` must not change from here on.
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            // execv reads up to this null pointer and comes back only on failure. _exit(127) then
            // ends the child without running the exit handlers it inherited from the test process.
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // Blocks until the child ends, which the alarm holds to about 60 seconds.
        int status = 0;
        ::waitpid(child, &status, 0);
        Outcome out;
        // An abort (signal 6) reads as 134 and the alarm (signal 14) as 142, so neither can pass
        // for one of the exit codes 0 to 4 that the tables expect.
        out.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        out.err = fileText(err);
        out.trace = fileText(trace);
        return out;
    }

    // Every line of the trace parses, and the last is its end.
    static std::vector<nlohmann::json> lines(const std::string& trace) {
        std::vector<nlohmann::json> out;
        std::istringstream in(trace);
        for (std::string line; std::getline(in, line);) {
            // The false turns exceptions off: a bad line becomes a discarded value and a failure
            // that quotes it, and the lines after it are still read.
            nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
            out.push_back(j);
        }
        // getline also accepts a last line without its newline, so the end is checked on the raw
        // text. An empty trace passes here; a caller that needs lines must check for them.
        EXPECT_TRUE(trace.empty() || trace.back() == '\n') << "the trace ends in a torn line";
        return out;
    }
    // The messages of the error events, in trace order.
    static std::vector<std::string> errors(const std::vector<nlohmann::json>& trace) {
        std::vector<std::string> out;
        for (const auto& j : trace)
            if (j["event"] == "error") out.push_back(j["message"]);
        return out;
    }
};

// Bad bytes and files that are not files: each run ends with its reason, never an abort or a hang.
TEST_F(QaFaults, HostileInputEndsTheRunWithItsReason) {
    struct Case {
        const char* what;
        // Called after fresh(), because damage done any earlier would be wiped with the folder.
        std::function<std::vector<std::string>(QaFaults&)> make;  // the extra arguments
        int code;
        std::string said;  // in an error event (code 1) or on standard error (code 2); empty: no error at all
    };
    // Neither byte can occur in UTF-8. Where a message quotes them, each shows as the three bytes
    // EF BF BD, the replacement character, so two bad bytes become six. A string of its own also
    // keeps the hex escape from swallowing a following letter, such as the "a" of "ash.json".
    const std::string bad = "\xff\xfe";
    const Case cases[] = {
        {"a bad byte in a script's object name",
         [&](QaFaults& t) {
             // The line itself is a valid script, so the run starts. The tap fails later, when no
             // object has that name, and so the reason is an error event with code 1, not a
             // refusal with code 2.
             write(t.dir / "run.qa", "at 0.1 tap btn" + bad + "Play\n");
             return std::vector<std::string>{"--script", (t.dir / "run.qa").string(), "--seconds", "1"};
         },
         1, "script line 1: tap: no object \"btn\xEF\xBF\xBD\xEF\xBF\xBDPlay\""},
        {"a bad byte in a scene file",
         [&](QaFaults& t) {
             replaceIn(t.assets / "scenes" / "splash.json", "\"background\"", "\"back" + bad + "ground\"");
             return std::vector<std::string>{"--seconds", "0.5"};
         },
         1, "splash.json"},
        {"a bad byte in the scene list",
         [&](QaFaults& t) {
             replaceIn(t.assets / "scenes" / "list.json", "\"splash.json\"", "\"spl" + bad + "ash.json\"");
             return std::vector<std::string>{"--seconds", "0.5"};
         },
         1, "list.json"},
        {"a bad byte in the art catalogue",
         [&](QaFaults& t) {
             write(t.assets / "art" / "catalogue.json", "{\"images\": [{\"name\": \"a" + bad + "\"");
             return std::vector<std::string>{"--seconds", "0.5"};
         },
         1, "catalogue.json"},
        {"a bad byte in the store's path",
         [&](QaFaults& t) {
             // Makes store.json itself a folder, so the error has to quote the whole path, bad
             // bytes included, inside a line of JSON.
             fs::create_directories(t.dir / ("st" + bad) / "store.json");
             return std::vector<std::string>{"--store", (t.dir / ("st" + bad) / "store.json").string(), "--seconds", "0.5"};
         },
         1, "st\xEF\xBF\xBD\xEF\xBF\xBD/store.json is a folder, not a file"},
        {"a scene file without the path its stage follows",
         [&](QaFaults& t) {
             std::string text = fileText(t.assets / "scenes" / "pipe_transfer.json");
             std::size_t at = text.find("\"paths\"");
             // Erases from the key through its newline: with the key at 10 and the newline at 25
             // that is 16 characters. The value must stand on that one line, or the rest would no
             // longer be JSON and the run would fail for another reason.
             write(t.assets / "scenes" / "pipe_transfer.json", text.erase(at, text.find('\n', at) - at + 1));
             return std::vector<std::string>{"--scene", "3", "--seconds", "0.5"};
         },
         1, "pipe_transfer.json: paths: no path \"path1\", which"},
        {"a scene file that is a pipe",
         [&](QaFaults& t) {
             // mkfifo fails on a name that exists, so the file goes first. Opening a pipe that has
             // no writer blocks, and a run that tried would end by the alarm with 142.
             fs::remove(t.assets / "scenes" / "splash.json");
             ::mkfifo((t.assets / "scenes" / "splash.json").c_str(), 0644);
             return std::vector<std::string>{"--seconds", "0.5"};
         },
         1, "splash.json: is not a regular file"},
        {"an analytics queue that is a pipe",
         [&](QaFaults& t) {
             ::mkfifo((t.dir / "analytics.jsonl").c_str(), 0644);
             // The queue belongs beside the store file, so --store in `dir` leads the run to the
             // pipe made above.
             return std::vector<std::string>{"--store", (t.dir / "store.json").string(), "--scene", "1", "--seconds", "0.5"};
         },
         1, "analytics.jsonl: cannot write: is not a regular file"},
        {"a scene file the window reads ahead that is a pipe",
         [&](QaFaults& t) {
             fs::remove(t.assets / "scenes" / "wash_fruits.json");
             ::mkfifo((t.assets / "scenes" / "wash_fruits.json").c_str(), 0644);
             // --screenshot keeps run() from adding --headless. The pipe stands for a scene that
             // is only read ahead, so the run must neither wait for it nor report it.
             return std::vector<std::string>{"--screenshot", (t.dir / "shot.png").string(), "--scene", "1", "--seconds", "0.5"};
         },
         0, ""},
        {"a script that is a pipe",
         [&](QaFaults& t) {
             ::mkfifo((t.dir / "run.qa").c_str(), 0644);
             return std::vector<std::string>{"--script", (t.dir / "run.qa").string()};
         },
         2, "run.qa: is not a regular file"},
        {"a script that never ends", [](QaFaults&) { return std::vector<std::string>{"--script", "/dev/zero"}; }, 2,
         "/dev/zero: is not a regular file"},
        {"a script that is a folder",
         [&](QaFaults& t) { return std::vector<std::string>{"--script", t.dir.string()}; }, 2, "is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case breaks the assets in its own way, so the last case's damage has to go before
        // make() runs.
        fresh();
        Outcome out = run(c.make(*this));
        EXPECT_EQ(out.code, c.code) << out.err;
        // A refused script is reported on standard error, and the trace is not looked at.
        if (c.code == 2) {
            EXPECT_NE(out.err.find(c.said), std::string::npos) << out.err;
            continue;
        }
        auto trace = lines(out.trace);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back()["event"], "end");
        auto said = errors(trace);
        // Needs a branch of its own, since an empty string is found in every message. said.front()
        // is evaluated only when the check fails, and then there is a message.
        if (c.said.empty()) {
            EXPECT_TRUE(said.empty()) << said.front();
            continue;
        }
        EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& m) { return m.find(c.said) != std::string::npos; }))
            << c.said << "\nstderr: " << out.err;
    }
}

// A run that could not do what it was asked must not exit 0.
TEST_F(QaFaults, FailuresAreNotReportedAsSuccess) {
    // One hundred quick inputs queued at the end of the script: they take 100 frames, not 1 s.
    std::string quick;
    for (int i = 0; i < 50; ++i) quick += "at " + std::to_string(5 + i * 0.001) + " press -5.5 -3.1\nat " + std::to_string(5 + i * 0.001) + " release\n";
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::string> args;
        // Has to be smaller than the file under test: 700 bytes for the trace, 16 << 10 = 16384
        // for the picture, 100000 for the mix.
        rlim_t fileLimit;
        int code;
        std::string said;  // on standard error, or in an error event
        int inputs;        // "input" events the trace must hold (-1: not checked)
        std::string absent{};  // a file the run must not leave behind (in dir)
    };
    const std::string shot = (dir / "shot.png").string();
    const Case cases[] = {
        {"a trace cut short by a full disk", "", {"--seconds", "2"}, 700, 4, "could not be written in full (File too large)", -1},
        {"a screenshot to a full disk", "", {"--screenshot", shot, "--seconds", "0.1"}, 16 << 10, 4,
         "cannot write \"" + shot + "\": File too large", -1, "shot.png"},
        {"a screenshot to /dev/full", "", {"--screenshot", "/dev/full", "--seconds", "0.1"}, RLIM_INFINITY, 4,
         "cannot write \"/dev/full\": No space left on device", -1},
        {"a screenshot into a missing folder", "", {"--screenshot", (dir / "no" / "shot.png").string(), "--seconds", "0.1"},
         RLIM_INFINITY, 4, "No such file or directory", -1},
        {"a tap before the first scene has loaded", "at 0 tap playButton\n", {"--seconds", "1"}, RLIM_INFINITY, 1,
         "script line 1: tap: no scene is loaded yet (the first one loads at the end of the first frame: give a time above 0)", 1},
        {"a mix cut short by a full disk", "", {"--seconds", "2", "--mix", (dir / "mix.wav").string()}, 100000, 4,
         "mix.wav\" could not be written in full (File too large)", -1},
        {"inputs queued past the script's last time", quick, {}, RLIM_INFINITY, 0, "", 100},
        {"inputs that --seconds cuts short", quick, {"--seconds", "5.5"}, RLIM_INFINITY, 1,
         "script: the run ended before its inputs did: 70 inputs from line 31 did not run", 30},
    };
    // No fresh() here: the cases leave the assets as they are, so the copy from SetUp serves them
    // all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        if (!c.script.empty()) {
            write(dir / "run.qa", c.script);
            args.insert(args.end(), {"--script", (dir / "run.qa").string()});
        }
        Outcome out = run(args, c.fileLimit);
        EXPECT_EQ(out.code, c.code) << out.err;
        // Runs for the full-disk cases too: a trace stopped by the limit must still end with a
        // whole line.
        auto trace = lines(out.trace);
        if (!c.absent.empty()) {
            EXPECT_FALSE(fs::exists(dir / c.absent)) << "a part-written " << c.absent << " is left";
        }
        if (c.code == 4) {
            EXPECT_NE(out.err.find(c.said), std::string::npos) << out.err;
            EXPECT_LE(out.trace.size(), c.fileLimit);
            continue;
        }
        int inputs = 0;
        for (const auto& j : trace) inputs += j["event"] == "input";
        // The rows with -1 all expect code 4 and have left the loop by now, so -1 is not compared.
        EXPECT_EQ(inputs, c.inputs);
        auto said = errors(trace);
        if (c.said.empty()) {
            EXPECT_TRUE(said.empty()) << said.front();
        } else {
            // Exactly one error, compared in full, unlike the substring search on standard error
            // above. ASSERT, because said[0] needs an element.
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0], c.said);
        }
    }
}

}  // namespace
