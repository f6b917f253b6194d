// qvartgen OUT_RES_DIR: draws the first version of every picture into OUT_RES_DIR/bitmaps and
// the sample library's pictures into OUT_RES_DIR/sample/bitmaps.

#include "art.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

// The picture goes to <folder>/<id>.png; a failed write is reported and clears m_ok, but drawing
// goes on, so every failing file gets its own message.
void ArtSink::Save(UINT id, Canvas& canvas) {
    std::string path = m_folder + "/" + std::to_string(id) + ".png";
    if (!canvas.Save(path)) {
        std::fprintf(stderr, "qvartgen: cannot write %s\n", path.c_str());
        m_ok = false;
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qvartgen OUT_RES_DIR\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(root / "bitmaps", ec);
    std::filesystem::create_directories(root / "sample" / "bitmaps", ec);
    if (ec) {
        std::fprintf(stderr, "qvartgen: cannot create folders under %s\n", argv[1]);
        return 1;
    }
    // All the main pictures go to one sink and the sample library's to another, each keeping its
    // own success flag.
    ArtSink art((root / "bitmaps").string());
    DrawRowArt(art);
    DrawBlockArt(art);
    DrawKeyArt(art);
    DrawFaceArt(art);
    DrawVisemeArt(art);
    DrawHeaderArt(art);
    ArtSink sample((root / "sample" / "bitmaps").string());
    DrawSampleArt(sample);
    // Exit code 0 only when every save in both sinks succeeded; 2 is kept for wrong usage.
    return art.Ok() && sample.Ok() ? 0 : 1;
}
