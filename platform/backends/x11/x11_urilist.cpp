// Reading a text/uri-list from another program: every line is checked, none is trusted.

#include "x11_urilist.h"

#include <optional>
#include <string>

namespace {

// Returns -1 for any character that is not a hexadecimal digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    // A newline is not blank since lines are split on it; '\r' goes so CRLF lists work.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::optional<std::string> Decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '%') {
            // Both digits must exist and be hexadecimal, or the whole line is rejected. Example:
            // "%41" gives 'A', while a trailing "%4" fails.
            int hi = i + 2 < s.size() ? HexDigit(s[i + 1]) : -1;
            int lo = hi >= 0 ? HexDigit(s[i + 2]) : -1;
            if (lo < 0)
                return std::nullopt;
            c = (char)(hi * 16 + lo);
            i += 2;
        }
        // No file name holds a NUL; one here would cut the path short at the system.
        if (c == '\0')
            return std::nullopt;
        out += c;
    }
    return out;
}

std::optional<CString> LocalFile(std::string_view uri, std::string_view hostName) {
    constexpr std::string_view kScheme = "file:";
    if (uri.size() < kScheme.size() || !SameIgnoringCase(uri.substr(0, kScheme.size()), kScheme))
        return std::nullopt;
    std::string_view rest = uri.substr(kScheme.size());
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        std::string_view host = rest.substr(0, slash);
        // An empty hostName adds no accepted host.
        if (!host.empty() && !SameIgnoringCase(host, "localhost") &&
            !(!hostName.empty() && SameIgnoringCase(host, hostName)))
            return std::nullopt;
        // The slash is kept as the start of the path.
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with("/"))
        return std::nullopt;
    std::optional<std::string> path = Decode(rest);
    if (!path)
        return std::nullopt;
    CString wide = CString::FromUtf8(*path);
    // A name that does not survive the round trip is not the file the source meant.
    if (wide.Utf8() != *path)
        return std::nullopt;
    return wide;
}

} // namespace

std::vector<CString> qvLocalFilesOfUriList(std::string_view list, std::string_view hostName) {
    std::vector<CString> files;
    while (!list.empty()) {
        size_t end = list.find('\n');
        std::string_view line = Trim(list.substr(0, end));
        // A last line without a newline is still read, and then the list is empty.
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (std::optional<CString> file = LocalFile(line, hostName))
            files.push_back(*file);
    }
    return files;
}
