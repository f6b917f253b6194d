// qvpack RES_DIR OUT_FILE                  checks a resource folder and writes its pack
// qvpack --contact-sheet OUT.png RES_DIR   checks it and writes a review picture instead

#include "contact_sheet.h"
#include "res_folder.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Prints both command forms to stderr and returns 2, which keeps a usage error apart from the 1
// that the command paths return when they fail.
int Usage() {
    std::fprintf(stderr, "usage: qvpack RES_DIR OUT_FILE\n"
                         "       qvpack --contact-sheet OUT.png RES_DIR\n");
    return 2;
}

// Every collected error is printed on its own line, and the pack counts as usable only when there
// were none, even if some entries were read.
bool ReadChecked(const std::string& dir, QVResourcePack& pack) {
    std::vector<std::string> errors;
    ReadResourceFolder(dir, pack, errors);
    for (const std::string& error : errors)
        std::fprintf(stderr, "qvpack: %s\n", error.c_str());
    return errors.empty();
}

int WritePack(const std::string& dir, const std::string& outFile) {
    QVResourcePack pack;
    if (!ReadChecked(dir, pack))
        return 1;
    // An empty result means the pack does not fit the format, as the message below reports.
    std::vector<uint8_t> bytes = qvWriteResourcePack(pack);
    if (bytes.empty()) {
        std::fprintf(stderr, "qvpack: %s does not fit a resource pack\n", dir.c_str());
        return 1;
    }
    std::ofstream out(outFile, std::ios::binary | std::ios::trunc);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    // Closing before the stream is tested makes a failure to flush the last bytes show up as a
    // write error too.
    out.close();
    if (!out) {
        std::fprintf(stderr, "qvpack: cannot write %s\n", outFile.c_str());
        return 1;
    }
    return 0;
}

int WriteSheet(const std::string& dir, const std::string& outFile) {
    QVResourcePack pack;
    if (!ReadChecked(dir, pack))
        return 1;
    // A folder with no pictures is refused before any drawing is tried.
    if (pack.pictures.empty()) {
        std::fprintf(stderr, "qvpack: %s holds no pictures\n", dir.c_str());
        return 1;
    }
    if (!WriteRgbPng(outFile, DrawContactSheet(pack))) {
        std::fprintf(stderr, "qvpack: cannot write %s\n", outFile.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The sheet form names the output first and the folder last, so argv[3] is the folder. In the
    // plain form, a first argument starting with '-' is taken as a mistyped option and gives the
    // usage text instead.
    if (argc == 4 && std::strcmp(argv[1], "--contact-sheet") == 0)
        return WriteSheet(argv[3], argv[2]);
    if (argc == 3 && argv[1][0] != '-')
        return WritePack(argv[1], argv[2]);
    return Usage();
}
