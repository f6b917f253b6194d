#pragma once

// Wide string of the layer. Paths and texts are wide; they become UTF-8 only at the operating
// system boundary (Utf8 / FromUtf8).

#include "carray.h"
#include "types.h"

#include <string>

class QVP_API CString {
public:
    CString() = default;
    CString(LPCWSTR s) : m_str(s ? s : L"") {}
    CString(LPCWSTR s, int n)
        : m_str(s ? std::wstring(s, n < 0 ? 0 : (size_t)n) : std::wstring()) {}
    CString(const std::wstring& s) : m_str(s) {}
    CString(WCHAR ch, int repeat = 1) : m_str(repeat > 0 ? (size_t)repeat : 0, ch) {}

    int GetLength() const { return (int)m_str.size(); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    LPCWSTR GetString() const { return m_str.c_str(); }
    operator LPCWSTR() const { return m_str.c_str(); }
    const std::wstring& Str() const { return m_str; }

    WCHAR GetAt(int i) const;
    WCHAR operator[](int i) const { return GetAt(i); }
    void SetAt(int i, WCHAR ch);

    CString& operator=(LPCWSTR s) {
        m_str = s ? s : L"";
        return *this;
    }
    CString& operator+=(const CString& s) {
        m_str += s.m_str;
        return *this;
    }
    CString& operator+=(LPCWSTR s) {
        if (s)
            m_str += s;
        return *this;
    }
    CString& operator+=(WCHAR ch) {
        m_str += ch;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) {
        return CString(a.m_str + b.m_str);
    }
    friend CString operator+(const CString& a, LPCWSTR b) {
        return CString(a.m_str + (b ? b : L""));
    }
    friend CString operator+(LPCWSTR a, const CString& b) {
        return CString((a ? a : L"") + b.m_str);
    }
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, LPCWSTR b) { return a.m_str == (b ? b : L""); }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, LPCWSTR b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }

    int Compare(LPCWSTR s) const;
    int CompareNoCase(LPCWSTR s) const;
    // Index of the first match at or after start, -1 when there is none.
    int Find(WCHAR ch, int start = 0) const;
    int Find(LPCWSTR sub, int start = 0) const;
    int ReverseFind(WCHAR ch) const;
    // Counts are clamped to the string, as a caller computing them from a search expects.
    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int first) const;
    CString Mid(int first, int n) const;
    CString& MakeLower();
    CString& MakeUpper();
    CString& Trim();
    int Replace(LPCWSTR from, LPCWSTR to);

    // printf-style formatting in which %s and %ls take a wide string and %hs a narrow one;
    // d i u x X c f g e and %% behave as in printf, with the flags, width, precision and the
    // l, ll, h and z length modifiers.
    void Format(LPCWSTR fmt, ...);
    void AppendFormat(LPCWSTR fmt, ...);

    // UTF-8 conversions for the operating-system boundary. Invalid sequences become U+FFFD.
    std::string Utf8() const;
    static CString FromUtf8(const std::string& s);

private:
    std::wstring m_str;
};

class QVP_API CStringArray {
public:
    int GetSize() const { return m_arr.GetSize(); }
    int GetCount() const { return m_arr.GetSize(); }
    BOOL IsEmpty() const { return m_arr.GetSize() == 0; }
    int GetUpperBound() const { return m_arr.GetSize() - 1; }
    void SetSize(int n) { m_arr.SetSize(n); }
    int Add(const CString& s) { return m_arr.Add(s); }
    const CString& GetAt(int i) const { return m_arr.GetAt(i); }
    void SetAt(int i, const CString& s) { m_arr.SetAt(i, s); }
    CString& ElementAt(int i) { return m_arr.ElementAt(i); }
    CString& operator[](int i) { return m_arr[i]; }
    const CString& operator[](int i) const { return m_arr[i]; }
    void RemoveAt(int i, int count = 1) { m_arr.RemoveAt(i, count); }
    void InsertAt(int i, const CString& s) { m_arr.InsertAt(i, s); }
    void RemoveAll() { m_arr.RemoveAll(); }
    void Copy(const CStringArray& other) { m_arr.Copy(other.m_arr); }

private:
    CArray<CString, const CString&> m_arr;
};
