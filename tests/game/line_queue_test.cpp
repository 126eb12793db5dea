#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "game/platform/line_queue.h"
#include "tests/file_text.h"

namespace {

namespace fs = std::filesystem;

using tests::fileText;

// Runs `fn` in a child whose files cannot grow past `limit` bytes, as on a full disk; its exit code.
int withFileLimit(rlim_t limit, const std::function<int()>& fn) {
    pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);  // a write that waits for ever fails the case instead of the test run
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        ::_exit(fn());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LineQueue, EveryLineIsWholeOrNotThere) {
    struct Case {
        const char* what;
        std::string before;          // the file as an earlier run left it; "-" = no folder yet
        std::string after;           // the file once {"b":2} is queued
        rlim_t limit = RLIM_INFINITY;
        bool written = true;
        bool pipe = false;           // a pipe in the file's place, left as it is
    };
    const Case cases[] = {
        {"no folder yet", "-", "{\"b\":2}\n"},
        {"lines before", "{\"a\":1}\n", "{\"a\":1}\n{\"b\":2}\n"},
        {"a torn last line", "{\"a\":1}\n{\"a\":", "{\"a\":1}\n{\"b\":2}\n"},
        {"only a torn line", "{\"a\"", "{\"b\":2}\n"},
        {"a full disk", "{\"a\":1}\n", "{\"a\":1}\n", 12, false},
        {"a full disk and a torn line", "{\"a\":1}\n{\"a\":", "{\"a\":1}\n", 12, false},
        {"a pipe in its place", "", "", RLIM_INFINITY, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path dir = fs::temp_directory_path() / ("jf-queue-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::path file = dir / "prefs" / "analytics.jsonl";
        if (c.before != "-") fs::create_directories(file.parent_path());
        if (c.pipe)
            ::mkfifo(file.c_str(), 0644);
        else if (c.before != "-")
            std::ofstream(file, std::ios::binary) << c.before;
        int code = withFileLimit(c.limit, [&] {
            game::platform::LineQueue queue(file);
            return queue.append("{\"b\":2}") ? 1 : 0;
        });
        EXPECT_EQ(code, c.written ? 0 : 1);
        if (c.pipe)
            EXPECT_TRUE(fs::is_fifo(file));
        else
            EXPECT_EQ(fileText(file), c.after);
        fs::remove_all(dir);
    }
}

}  // namespace
