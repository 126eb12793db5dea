// The window's run of the game: under --autoplay the autoplay player is at
// the controls of every fixed frame and no web page leaves the game, without
// it nothing taps but a person;
// a file the options ask for that is not written whole is said, not hidden.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/session.h"
#include "backends/headless/platform.h"
#include "tests/file_text.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* what;
    bool autoplay;
    bool tapsPlay;
    bool opensAddresses;  // a web page the game asks for leaves the game
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class SessionAutoplay : public ::testing::TestWithParam<Case> {};

TEST_P(SessionAutoplay, TheMenuIsPlayedOnlyWhenAsked) {
    app::Options options;
    options.assetsDir = JF_SOURCE_ASSETS;
    options.scene = 11;
    options.autoplay = GetParam().autoplay;
    headless::HeadlessPlatform platform;
    app::Session session(options, platform, {});
    session.engine().events().setRecording(true);
    for (int i = 0; i < 3 * 60; ++i) session.step();
    bool tapped = false;
    for (const engine::Event& e : session.engine().events().ofType("tap"))
        tapped = tapped || e.fields.value("name", "") == "playButton";
    EXPECT_EQ(tapped, GetParam().tapsPlay);
    // The store's page, as the rate buttons ask for it: traced either way, opened only for a person.
    session.engine().openUrl("https://store.example.com/store/apps/details?id=jam");
    EXPECT_EQ(session.engine().events().ofType("url").size(), 1u);
    EXPECT_EQ(platform.openedUrls().size(), GetParam().opensAddresses ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Window, SessionAutoplay,
                         ::testing::Values(Case{"autoplay", true, true, false}, Case{"person", false, false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

using tests::fileText;

// --record and --trace in a window: a file that could not be made or was cut
// short makes the session say why and report it (the window then exits 4);
// a part-written script is removed, as a part of a game does not replay.
TEST(SessionFiles, AFileNotWrittenWholeIsReported) {
    const fs::path dir = fs::temp_directory_path() / ("jf-session-" + std::to_string(::getpid()));
    struct Case {
        const char* what;
        std::function<void(app::Options&)> ask;
        rlim_t fileLimit;
        bool incomplete;
        std::string said;  // on standard error
    };
    const std::string script = (dir / "game.qa").string();
    const Case cases[] = {
        {"a script and a trace written whole", [&](app::Options& o) { o.record = script; o.trace = (dir / "t.jsonl").string(); },
         RLIM_INFINITY, false, ""},
        {"a script to /dev/full", [](app::Options& o) { o.record = "/dev/full"; }, RLIM_INFINITY, true,
         "--record: cannot write \"/dev/full\": No space left on device; the game is not recorded"},
        {"a script that is a folder", [&](app::Options& o) { o.record = dir.string(); }, RLIM_INFINITY, true, "Is a directory"},
        {"a script in a missing folder", [&](app::Options& o) { o.record = (dir / "no" / "game.qa").string(); }, RLIM_INFINITY,
         true, "No such file or directory"},
        // 150 bytes: the settings at the top fit, the game's length at the end does not.
        {"a script cut short by a full disk", [&](app::Options& o) { o.record = script; }, 150, true,
         "--record: cannot write \"" + script + "\": File too large; the part-written script is removed"},
        {"a trace to /dev/full", [](app::Options& o) { o.trace = "/dev/full"; }, RLIM_INFINITY, true,
         "the trace file \"/dev/full\" could not be written in full (No space left on device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path err = dir / "stderr.txt";
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 2);
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit r{c.fileLimit, c.fileLimit};
            ::setrlimit(RLIMIT_FSIZE, &r);
            app::Options options;
            options.assetsDir = JF_SOURCE_ASSETS;
            c.ask(options);
            bool incomplete = false;
            {
                headless::HeadlessPlatform platform;
                app::Session session(options, platform, {}, app::Session::Watcher::Player, &incomplete);
                for (int i = 0; i < 30; ++i) session.step();
            }
            ::_exit(incomplete ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.incomplete ? 1 : 0);
        std::string said = fileText(err);
        if (c.said.empty()) {
            EXPECT_EQ(said.find("jamfactory: "), std::string::npos) << said;
        } else {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        }
        // A recording is whole, with its length, or gone.
        if (c.incomplete) {
            EXPECT_FALSE(fs::exists(script));
        } else {
            EXPECT_NE(fileText(script).find("\nseconds "), std::string::npos);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
