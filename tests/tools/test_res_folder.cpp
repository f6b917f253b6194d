// The packer's reading of a resource folder: what it accepts and what it refuses.

#include "../platform/temp_folder.h"
#include "res_folder.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

class ResFolder : public ::testing::Test {
public:
    // Each test starts from a valid folder: two strings and two pictures whose sizes match their
    // manifest lines. The second string is UTF-8 and ends in CRLF, followed by a blank line.
    void SetUp() override {
        std::filesystem::create_directories(m_dir.Path() / "bitmaps");
        Write("strings.tsv", "1\tCut\n2\tEinf\xC3\xBCgen\r\n\n");
        // Each manifest line holds tab-separated id, width, height and a fourth field; pictures 10
        // and 11 are 2x3 and 4x1.
        Write("manifest.tsv", "10\t2\t3\tsmall\n11\t4\t1\twide\n");
        Picture(10, 2, 3);
        Picture(11, 4, 1);
    }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(m_dir.Path() / name, std::ios::binary) << text;
    }
    // A picture whose pixel i holds (i, 2i, 3i), with the given channel count.
    void Picture(int id, int w, int h, int channels = 3) {
        std::vector<uint8_t> px((size_t)w * h * channels);
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = (uint8_t)((i / channels) * (1 + i % channels));
        std::string path = m_dir.Os("bitmaps/" + std::to_string(id) + ".png");
        // Rows are w * channels bytes apart; stbi_write_png returns 0 on failure.
        ASSERT_NE(0, stbi_write_png(path.c_str(), w, h, channels, px.data(), w * channels));
    }
    // Returns the errors reported; an empty list means the folder was accepted.
    std::vector<std::string> Read(QVResourcePack& pack) {
        std::vector<std::string> errors;
        ReadResourceFolder(m_dir.Path().string(), pack, errors);
        return errors;
    }

    TempFolder m_dir;
};

TEST_F(ResFolder, ReadsStringsAndPicturesThatMatchTheManifest) {
    QVResourcePack pack;
    EXPECT_TRUE(Read(pack).empty());
    ASSERT_EQ(2u, pack.strings.size());
    EXPECT_EQ(CString(L"Cut"), pack.strings[1]);
    EXPECT_EQ(CString(L"Einf\u00FCgen"), pack.strings[2]);
    ASSERT_EQ(2u, pack.pictures.size());
    const QVResourcePicture& p = pack.pictures[10];
    EXPECT_EQ(2, p.width);
    EXPECT_EQ(3, p.height);
    // 2 * 3 pixels at 3 bytes each make 18; the last pixel, index 5, starts at byte 15 and holds
    // (5, 10, 15).
    ASSERT_EQ(18u, p.rgb.size());
    EXPECT_EQ((std::vector<uint8_t>{5, 10, 15}),
              std::vector<uint8_t>(p.rgb.begin() + 15, p.rgb.end()));
    // What is read packs and parses back.
    std::vector<uint8_t> bytes = qvWriteResourcePack(pack);
    QVResourcePack back;
    ASSERT_TRUE(qvParseResourcePack(bytes.data(), bytes.size(), back));
    EXPECT_EQ(pack.pictures[11].rgb, back.pictures[11].rgb);
}

TEST_F(ResFolder, WithoutManifestTakesPicturesAsFound) {
    // With no manifest, picture 12 is taken at whatever size it has, along with 10 and 11.
    std::filesystem::remove(m_dir.Path() / "manifest.tsv");
    Picture(12, 7, 5);
    QVResourcePack pack;
    EXPECT_TRUE(Read(pack).empty());
    EXPECT_EQ(3u, pack.pictures.size());
    EXPECT_EQ(7, pack.pictures[12].width);
}

struct Fault {
    const char* name;
    // Spoils the valid folder from SetUp in one way before the read.
    std::function<void(ResFolder&)> spoil;
};

class ResFolderFaults : public ResFolder, public ::testing::WithParamInterface<Fault> {};

TEST_P(ResFolderFaults, AreRefused) {
    GetParam().spoil(*this);
    QVResourcePack pack;
    // Checks only that at least one error is reported; the message text is not checked.
    EXPECT_FALSE(Read(pack).empty());
}

// Runs one test per fault, named after its name field. Each fault spoils the strings, the manifest
// or the pictures in one respect, such as picture 10 rewritten as 3x2 against a manifest entry of
// 2x3, or given an alpha channel.
INSTANTIATE_TEST_SUITE_P(
    Each, ResFolderFaults,
    ::testing::Values(
        Fault{"SizeMismatch", [](ResFolder& f) { f.Picture(10, 3, 2); }},
        Fault{"MissingPicture",
              [](ResFolder& f) { std::filesystem::remove(f.m_dir.Path() / "bitmaps/11.png"); }},
        Fault{"UnlistedPicture", [](ResFolder& f) { f.Picture(99, 1, 1); }},
        Fault{"AlphaChannel", [](ResFolder& f) { f.Picture(10, 2, 3, 4); }},
        Fault{"NotAPng", [](ResFolder& f) { f.Write("bitmaps/10.png", "GIF89a not a png"); }},
        Fault{"BadFileName", [](ResFolder& f) { f.Write("bitmaps/ten.png", ""); }},
        Fault{"MissingStrings",
              [](ResFolder& f) { std::filesystem::remove(f.m_dir.Path() / "strings.tsv"); }},
        Fault{"StringWithoutTab", [](ResFolder& f) { f.Write("strings.tsv", "1 Cut\n"); }},
        Fault{"StringIdNotANumber", [](ResFolder& f) { f.Write("strings.tsv", "1x\tCut\n"); }},
        Fault{"StringTwice", [](ResFolder& f) { f.Write("strings.tsv", "1\tCut\n1\tCopy\n"); }},
        Fault{"BadUtf8", [](ResFolder& f) { f.Write("strings.tsv", "1\tC\xC3(t\n"); }},
        Fault{"OverlongUtf8", [](ResFolder& f) { f.Write("strings.tsv", "1\t\xC0\xAF\n"); }},
        Fault{"ManifestLineShort",
              [](ResFolder& f) { f.Write("manifest.tsv", "10\t2\t3\n11\t4\t1\twide\n"); }},
        Fault{"ManifestZeroSize",
              [](ResFolder& f) { f.Write("manifest.tsv", "10\t0\t3\tx\n11\t4\t1\twide\n"); }},
        Fault{"ManifestTwice",
              [](ResFolder& f) {
                  // Picture 10 is listed twice in the manifest.
                  f.Write("manifest.tsv", "10\t2\t3\tx\n10\t2\t3\tx\n11\t4\t1\twide\n");
              }}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

} // namespace
