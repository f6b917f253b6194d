/*
 * Turns a resource folder into a QVResourcePack and collects every problem as a message instead of
 * stopping at the first. ReadResourceFolder reads strings.tsv and lists bitmaps/ by numeric file
 * name. It then either adds each found picture as it is or, when manifest.tsv exists, loads the
 * listed ones with a size check and reports missing and unlisted files. The table readers share
 * ReadLines, SplitTabs, ParseNumber and Where, which starts each message with the file and a
 * 1-based line number. Bad lines are skipped, so the pack can hold partial content while errors is
 * not empty.
 */
#include "res_folder.h"

#include "png_io.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct ManifestEntry {
    int width = 0;
    int height = 0;
};

// Accepts only a whole unsigned decimal: empty text, a sign, a leading space, trailing characters
// or a value beyond UINT all fail. For example, "12" gives 12, while "12a" and " 12" are refused.
bool ParseNumber(const std::string& text, UINT& out) {
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Accepts only well-formed UTF-8: 1 to 4 byte forms, continuation bytes of the form 10xxxxxx, no
// overlong forms, nothing above U+10FFFF and no surrogate code points.
bool IsValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = (unsigned char)s[i];
        size_t extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so that index must lie inside the string.
        if (i + extra >= s.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char cc = (unsigned char)s[i + k];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (cc & 0x3F);
        }
        // The table is indexed by the number of continuation bytes. For example, C0 80 decodes to
        // 0 with extra 1, which is below 0x80, so it is refused as overlong.
        static constexpr uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Splits a table file into its lines, without line ends; false when it cannot be read.
bool ReadLines(const fs::path& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        // Dropping a trailing carriage return makes CRLF files parse the same as LF files.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    // Reaching end of file sets failbit, so only badbit counts as a read failure here.
    return !in.bad();
}

// The last of the at most maxFields fields keeps any further tabs. For example, "1\tab\tc" with
// maxFields 2 gives "1" and "ab\tc", so a text or description may contain tabs. A line with no tab
// gives one field, which the callers reject.
std::vector<std::string> SplitTabs(const std::string& line, size_t maxFields) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (fields.size() + 1 < maxFields) {
        size_t tab = line.find('\t', start);
        if (tab == std::string::npos)
            break;
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

std::string Where(const fs::path& file, size_t lineIndex) {
    return file.string() + ":" + std::to_string(lineIndex + 1) + ": ";
}

void ReadStrings(const fs::path& file, QVResourcePack& pack, std::vector<std::string>& errors) {
    std::vector<std::string> lines;
    if (!ReadLines(file, lines)) {
        errors.push_back("cannot read " + file.string());
        return;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        std::vector<std::string> fields = SplitTabs(lines[i], 2);
        UINT id = 0;
        if (fields.size() != 2 || !ParseNumber(fields[0], id)) {
            errors.push_back(Where(file, i) + "expected id<TAB>text");
            continue;
        }
        if (!IsValidUtf8(fields[1])) {
            errors.push_back(Where(file, i) + "text is not valid UTF-8");
            continue;
        }
        // emplace does not overwrite, so the first line with an id wins; a later duplicate is
        // reported and its text is dropped.
        if (!pack.strings.emplace(id, CString::FromUtf8(fields[1])).second)
            errors.push_back(Where(file, i) + "string " + fields[0] + " is listed twice");
    }
}

bool ReadManifest(const fs::path& file, std::map<UINT, ManifestEntry>& manifest,
                  std::vector<std::string>& errors) {
    std::vector<std::string> lines;
    if (!ReadLines(file, lines)) {
        errors.push_back("cannot read " + file.string());
        // False means no manifest could be read, and the caller then stops before matching
        // pictures. Bad lines only add errors and still return true.
        return false;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        std::vector<std::string> fields = SplitTabs(lines[i], 4);
        UINT id = 0, width = 0, height = 0;
        // A size outside 1..QV_RESPACK_MAX_SIDE gets the same message as a malformed line. The
        // range check also makes the int casts below exact.
        if (fields.size() != 4 || !ParseNumber(fields[0], id) || !ParseNumber(fields[1], width) ||
            !ParseNumber(fields[2], height) || width < 1 || height < 1 ||
            width > (UINT)QV_RESPACK_MAX_SIDE || height > (UINT)QV_RESPACK_MAX_SIDE) {
            errors.push_back(Where(file, i) + "expected id<TAB>width<TAB>height<TAB>description");
            continue;
        }
        if (!manifest.emplace(id, ManifestEntry{(int)width, (int)height}).second)
            errors.push_back(Where(file, i) + "picture " + fields[0] + " is listed twice");
    }
    return true;
}

// The pictures present in bitmaps/, by id; names that are not "<id>.png" are errors.
std::map<UINT, fs::path> ListPictures(const fs::path& dir, std::vector<std::string>& errors) {
    std::map<UINT, fs::path> found;
    std::error_code ec;
    // A missing bitmaps/ folder adds no error here; with a manifest, each listed picture is then
    // reported as missing.
    if (!fs::is_directory(dir, ec))
        return found;
    // The error_code forms keep a listing failure from throwing. A failure part way through stops
    // the loop and is reported once after it. Every entry, subfolders included, must be named
    // <id>.png.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        UINT id = 0;
        // The extension test is case sensitive, so "7.PNG" is an error, while "007.png" parses as
        // id 7.
        if (path.extension() != ".png" || !ParseNumber(path.stem().string(), id)) {
            errors.push_back(path.string() + ": not named <id>.png");
            continue;
        }
        found.emplace(id, path);
    }
    if (ec)
        errors.push_back("cannot list " + dir.string() + ": " + ec.message());
    return found;
}

void AddPicture(UINT id, const fs::path& path, const ManifestEntry* expected, QVResourcePack& pack,
                std::vector<std::string>& errors) {
    RgbImage image;
    std::string error;
    if (!ReadRgbPng(path.string(), image, error)) {
        errors.push_back(error);
        return;
    }
    // Without a manifest entry, any size that ReadRgbPng accepts is taken.
    if (expected && (image.width != expected->width || image.height != expected->height)) {
        errors.push_back(path.string() + ": is " + std::to_string(image.width) + " x " +
                         std::to_string(image.height) + ", the manifest says " +
                         std::to_string(expected->width) + " x " +
                         std::to_string(expected->height));
        return;
    }
    // The entry is created only after both checks pass, so a rejected file leaves no picture under
    // its id.
    QVResourcePicture& picture = pack.pictures[id];
    picture.width = image.width;
    picture.height = image.height;
    picture.rgb = std::move(image.rgb);
}

} // namespace

void ReadResourceFolder(const std::string& dirName, QVResourcePack& pack,
                        std::vector<std::string>& errors) {
    const fs::path dir(dirName);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        errors.push_back(dirName + ": not a folder");
        return;
    }
    ReadStrings(dir / "strings.tsv", pack, errors);

    std::map<UINT, fs::path> found = ListPictures(dir / "bitmaps", errors);
    const fs::path manifestFile = dir / "manifest.tsv";
    // Without a manifest, every well-named file is loaded, and no list of expected pictures
    // applies.
    if (!fs::exists(manifestFile, ec)) {
        for (const auto& [id, path] : found)
            AddPicture(id, path, nullptr, pack, errors);
        return;
    }
    std::map<UINT, ManifestEntry> manifest;
    if (!ReadManifest(manifestFile, manifest, errors))
        return;
    // The manifest map is walked in id order, so messages about missing pictures come out sorted
    // by id.
    for (const auto& [id, entry] : manifest) {
        auto it = found.find(id);
        if (it == found.end()) {
            errors.push_back((dir / "bitmaps" / (std::to_string(id) + ".png")).string() +
                             ": missing (listed in the manifest)");
            continue;
        }
        AddPicture(id, it->second, &entry, pack, errors);
    }
    // Files that the manifest does not list are reported but not loaded.
    for (const auto& [id, path] : found) {
        if (!manifest.count(id))
            errors.push_back(path.string() + ": not listed in the manifest");
    }
}
