/*
 * Checks the platform's core types: CRect treats its right and bottom edges as outside, RGB packs
 * colours, CArray throws on out-of-range access, CString formats text, CString search and slicing
 * clamp to the string, and CString converts to and from UTF-8. Bad indices throw
 * std::invalid_argument, while slicing quietly clamps instead.
 */
#include "qvplatform/cstring.h"

#include <gtest/gtest.h>

TEST(Geometry, RectExcludesRightAndBottomEdges) {
    CRect rc(10, 20, 30, 40);
    EXPECT_EQ(rc.Width(), 20);
    EXPECT_EQ(rc.Height(), 20);
    EXPECT_TRUE(rc.PtInRect(CPoint(10, 20)));
    EXPECT_TRUE(rc.PtInRect(CPoint(29, 39)));
    // (30, 25) lies on the right edge at x = 30, which is outside, as is y = 40 on the bottom
    // edge.
    EXPECT_FALSE(rc.PtInRect(CPoint(30, 25)));
    EXPECT_FALSE(rc.PtInRect(CPoint(15, 40)));
    EXPECT_FALSE(rc.PtInRect(CPoint(9, 25)));
}

TEST(Geometry, IntersectUnionOffset) {
    CRect a(0, 0, 10, 10), b(5, 5, 20, 20), r;
    EXPECT_TRUE(r.IntersectRect(&a, &b));
    EXPECT_EQ(r, CRect(5, 5, 10, 10));
    CRect far(10, 0, 20, 10); // touching edges do not overlap
    EXPECT_FALSE(r.IntersectRect(&a, &far));
    EXPECT_TRUE(r.IsRectEmpty());
    r.UnionRect(&a, &b);
    EXPECT_EQ(r, CRect(0, 0, 20, 20));
    r.OffsetRect(3, -2);
    EXPECT_EQ(r, CRect(3, -2, 23, 18));
    // Red goes in the low byte, so RGB(1, 2, 3) packs to 0x030201.
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
}

TEST(CArrayTest, BoundsCheckedAccessThrows) {
    CArray<int, int> a;
    a.SetSize(3);
    EXPECT_EQ(a[2], 0);
    // Add returns the index of the new element, which is 3 after SetSize(3).
    EXPECT_EQ(a.Add(7), 3);
    EXPECT_EQ(a.GetAt(3), 7);
    EXPECT_THROW(a[4], std::invalid_argument);
    EXPECT_THROW(a.GetAt(-1), std::invalid_argument);
    EXPECT_THROW(a.SetSize(-1), std::invalid_argument);
    CArray<int, int> b;
    b.Copy(a);
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);
    // b keeps its four elements after a is emptied, so Copy gives b its own storage.
    EXPECT_EQ(b.GetSize(), 4);
    EXPECT_THROW(a.GetAt(0), std::invalid_argument);
}

TEST(CStringTest, FormatTakesWideStringsForPercentS) {
    CString s;
    s.Format(L"%s%s%s", L"/opt/app/", L"dir/", L"file.ext");
    EXPECT_EQ(s, L"/opt/app/dir/file.ext");
    // %s takes a wide string and %hs a narrow one, and width, flags and precision follow printf.
    s.Format(L"[%5s|%-4d|%03u|%x|%.2f|%hs|%c|%%]", L"ab", 7, 5u, 255u, 1.5, "nr", L'z');
    EXPECT_EQ(s, L"[   ab|7   |005|ff|1.50|nr|z|%]");
    s.Format(L"%s", (LPCWSTR) nullptr);
    EXPECT_EQ(s, L"(null)");
}

TEST(CStringTest, SearchAndSlicesClampToTheString) {
    CString s(L"C:\\dir\\clip.mcp");
    EXPECT_EQ(s.ReverseFind(L'\\'), 6);
    EXPECT_EQ(s.Find(L'.'), 11);
    EXPECT_EQ(s.Find(L"dir"), 3);
    EXPECT_EQ(s.Find(L'x'), -1);
    EXPECT_EQ(s.Mid(7, 4), L"clip");
    EXPECT_EQ(s.Left(100), s);
    // Counts past the end or below zero give the whole string or an empty one rather than
    // throwing. Only GetAt at the length throws.
    EXPECT_EQ(s.Right(-3), L"");
    EXPECT_EQ(s.Mid(50), L"");
    EXPECT_EQ(CString(L"MCP").CompareNoCase(L"mcp"), 0);
    EXPECT_THROW(s.GetAt(s.GetLength()), std::invalid_argument);
}

TEST(CStringTest, Utf8RoundTripAndInvalidBytes) {
    CString s(L"caf\u00e9 \u6f22 \U0001F600");
    EXPECT_EQ(CString::FromUtf8(s.Utf8()), s);
    EXPECT_EQ(CString::FromUtf8("a\xff"
                                "b"),
              L"a\uFFFDb");
    // A truncated sequence becomes one U+FFFD, while the two bytes of the overlong encoding below
    // become one U+FFFD each.
    EXPECT_EQ(CString::FromUtf8("\xe6\xbc"), L"\uFFFD");       // truncated sequence
    EXPECT_EQ(CString::FromUtf8("\xc0\xaf"), L"\uFFFD\uFFFD"); // overlong
}
