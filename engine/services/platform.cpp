/*
 * Builds https addresses from a host, a path and query pairs, escaping the pairs byte by byte.
 */
#include "engine/services/platform.h"

namespace engine {

std::string urlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            // Each byte becomes two hex digits, so UTF-8 "é" (C3 A9) gives "%C3%A9". The unsigned
            // type keeps the shift within the table for bytes above 127.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string secureAddress(std::string_view host, std::string_view path,
                          const std::vector<std::pair<std::string, std::string>>& query) {
    std::string out = "https://";
    out += host;
    if (path.empty() || path.front() != '/') out += '/';
    out += path;
    char separator = '?';
    for (const auto& [key, value] : query) {
        out += separator;
        out += urlEncode(key);
        out += '=';
        out += urlEncode(value);
        separator = '&';
    }
    return out;
}

}  // namespace engine
