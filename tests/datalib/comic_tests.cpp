/*
 * Stores comic templates and their extra info by index in CQVDOMemComic and reads them back. Each
 * record is filled with a byte pattern before its fields are set, so memcmp after a round trip
 * compares every byte, padding included. One test adds, overwrites and clears records. The other
 * checks that bad indexes and null pointers are refused and leave both the caller's output and the
 * stored record unchanged.
 */
#include <qvdatalib/QVDOMemComic.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

_QVDOMemComicTemplate Template(WORD duration, BYTE fill) {
    _QVDOMemComicTemplate t;
    std::memset(&t, fill, sizeof t);
    t.wDuration = duration;
    return t;
}

_QVDOMemComicExtInfo ExtInfo(short speed, BYTE fill) {
    _QVDOMemComicExtInfo e;
    std::memset(&e, fill, sizeof e);
    e.nSpeed = speed;
    return e;
}

TEST(Comic, TemplatesAndExtInfoRoundTrip) {
    CQVDOMemComic comic;
    _QVDOMemComicTemplate t0 = Template(1500, 0x11);
    _QVDOMemComicExtInfo e0 = ExtInfo(512, 0x22);
    _QVDOMemComicTemplate t1 = Template(65535, 0x33);
    // AddTemplate returns the new record's index, counting from 0.
    ASSERT_EQ(comic.AddTemplate(&t0, &e0), 0);
    // Without ext info, the record reads back with normal speed.
    ASSERT_EQ(comic.AddTemplate(&t1, nullptr), 1);
    EXPECT_EQ(comic.GetTemplateCount(), 2);

    _QVDOMemComicTemplate t{};
    _QVDOMemComicExtInfo e{};
    ASSERT_TRUE(comic.GetTemplate(0, &t));
    EXPECT_EQ(std::memcmp(&t, &t0, sizeof t), 0);
    ASSERT_TRUE(comic.GetExtInfo(0, &e));
    EXPECT_EQ(std::memcmp(&e, &e0, sizeof e), 0);
    ASSERT_TRUE(comic.GetTemplate(1, &t));
    // 65535 is the top of the WORD duration.
    EXPECT_EQ(t.wDuration, 65535);
    ASSERT_TRUE(comic.GetExtInfo(1, &e));
    EXPECT_EQ(e.nSpeed, QVDOMEM_SPEED_NORMAL);

    _QVDOMemComicTemplate t2 = Template(40, 0x44);
    _QVDOMemComicExtInfo e2 = ExtInfo(-128, 0x55);
    ASSERT_TRUE(comic.SetTemplate(1, &t2));
    ASSERT_TRUE(comic.SetExtInfo(1, &e2));
    ASSERT_TRUE(comic.GetTemplate(1, &t));
    EXPECT_EQ(std::memcmp(&t, &t2, sizeof t), 0);
    ASSERT_TRUE(comic.GetExtInfo(1, &e));
    EXPECT_EQ(std::memcmp(&e, &e2, sizeof e), 0);

    comic.RemoveAll();
    EXPECT_EQ(comic.GetTemplateCount(), 0);
    // After RemoveAll, index 0 no longer exists.
    EXPECT_FALSE(comic.GetTemplate(0, &t));
}

TEST(Comic, BadIndexesAndNullRecordsAreRefused) {
    CQVDOMemComic comic;
    _QVDOMemComicTemplate stored = Template(100, 0x01);
    _QVDOMemComicExtInfo storedExt = ExtInfo(256, 0x02);
    ASSERT_EQ(comic.AddTemplate(&stored, &storedExt), 0);
    // A null template is refused with a negative result and adds nothing, as the count of 1 below
    // shows.
    EXPECT_LT(comic.AddTemplate(nullptr, &storedExt), 0);

    _QVDOMemComicTemplate other = Template(7, 0x77);
    _QVDOMemComicExtInfo otherExt = ExtInfo(9, 0x77);
    // Below zero, one past the end, and the int extremes.
    for (int i : {-1, 1, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(i);
        // Outputs are preset to 1, so the checks can see they were left unwritten.
        _QVDOMemComicTemplate t = Template(1, 0xAA);
        _QVDOMemComicExtInfo e = ExtInfo(1, 0xAA);
        EXPECT_FALSE(comic.GetTemplate(i, &t));
        EXPECT_EQ(t.wDuration, 1);
        EXPECT_FALSE(comic.GetExtInfo(i, &e));
        EXPECT_EQ(e.nSpeed, 1);
        EXPECT_FALSE(comic.SetTemplate(i, &other));
        EXPECT_FALSE(comic.SetExtInfo(i, &otherExt));
    }
    EXPECT_FALSE(comic.GetTemplate(0, nullptr));
    EXPECT_FALSE(comic.GetExtInfo(0, nullptr));
    EXPECT_FALSE(comic.SetTemplate(0, nullptr));
    EXPECT_FALSE(comic.SetExtInfo(0, nullptr));

    EXPECT_EQ(comic.GetTemplateCount(), 1);
    _QVDOMemComicTemplate t{};
    _QVDOMemComicExtInfo e{};
    ASSERT_TRUE(comic.GetTemplate(0, &t));
    EXPECT_EQ(std::memcmp(&t, &stored, sizeof t), 0);
    ASSERT_TRUE(comic.GetExtInfo(0, &e));
    EXPECT_EQ(std::memcmp(&e, &storedExt, sizeof e), 0);
}

} // namespace
