// Text that reaches the trace must be valid UTF-8: JSON cannot carry any
// other bytes, and names and messages come from files and scripts a tester
// may have broken.
//
//   engine::validUtf8("apple\xff")   // "apple\uFFFD"
#pragma once

#include <string>
#include <string_view>

namespace engine {

// `text` with every byte that does not start a well-formed UTF-8 sequence
// (and every sequence cut short, overlong, a surrogate or beyond U+10FFFF)
// replaced by U+FFFD.
std::string validUtf8(std::string_view text);

}  // namespace engine
