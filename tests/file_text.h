#pragma once
// A file's whole text for a test's assertions; a file that is missing reads as "".
//
//   EXPECT_EQ(tests::fileText(dir / "trace.jsonl"), "");

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tests {

inline std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace tests
