// The web toolchain's libc++ (LLVM 14) has std::from_chars and std::to_chars
// for integers only. The game reads and writes decimal numbers with the
// floating-point overloads, so the browser build includes this header first
// (cmake/web.cmake) and gets them here: from_chars with its rules (no leading
// space or '+', the C locale, errc::invalid_argument when nothing parses,
// result_out_of_range on overflow), to_chars as the shortest text that reads
// back as the same number.
#pragma once

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace jf_compat {

template <class T, T (*parse)(const char*, char**)>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
    if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+' ||
        (last - first > 1 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')))
        return {first, std::errc::invalid_argument};
    std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    T parsed = parse(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc{}};
}

template <class T>
std::to_chars_result toChars(char* first, char* last, T value) {
    char text[40];
    int length = 0;
    for (int precision = 1; precision <= 17; ++precision) {
        length = std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (static_cast<T>(std::strtod(text, nullptr)) == value) break;
    }
    if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return {first + length, std::errc{}};
}

inline double strtodC(const char* s, char** end) { return std::strtod(s, end); }
inline float strtofC(const char* s, char** end) { return std::strtof(s, end); }

}  // namespace jf_compat

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return jf_compat::fromChars<double, jf_compat::strtodC>(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return jf_compat::fromChars<float, jf_compat::strtofC>(first, last, value);
}

inline to_chars_result to_chars(char* first, char* last, double value) { return jf_compat::toChars(first, last, value); }

inline to_chars_result to_chars(char* first, char* last, float value) { return jf_compat::toChars(first, last, value); }

}  // namespace std
