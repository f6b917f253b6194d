/*
 * Implements CString operations on its wide std::wstring member: bounds-checked access, searching,
 * slicing, case mapping, trimming, replacement, printf-style formatting and UTF-8 conversion.
 * Format and AppendFormat both go through FormatInto. FormatInto reads each conversion from the
 * wide format string and rebuilds it as a narrow pattern, so snprintf formats the numbers, while
 * strings and characters are padded here. GetAt and SetAt throw std::invalid_argument when the
 * index is out of range, while slicing clamps and searching returns -1. Utf8 and FromUtf8 put
 * U+FFFD in place of anything they cannot encode or decode, so they always return a string, though
 * some input may be lost.
 */
#include "qvplatform/cstring.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cwctype>

namespace {

// Writes one converted argument; the narrow printf does the number formatting so every flag,
// width and precision behaves as the caller knows it.
void AppendNarrow(std::wstring& out, const char* s) {
    // Each byte becomes one wide character of the same value (0..255) and is not decoded, so the
    // two UTF-8 bytes of an 'é' become two characters.
    while (*s)
        out += (wchar_t)(unsigned char)*s++;
}

// Precision cuts the text first, then width pads with spaces on the left, or on the right when
// left-justified: "abcdef" with precision 3 and width 5 gives "  abc".
void AppendPadded(std::wstring& out, const std::wstring& text, bool left, int width,
                  int precision) {
    std::wstring t = precision >= 0 && (size_t)precision < text.size()
                         ? text.substr(0, (size_t)precision)
                         : text;
    size_t pad = width > 0 && (size_t)width > t.size() ? (size_t)width - t.size() : 0;
    if (!left)
        out.append(pad, L' ');
    out += t;
    if (left)
        out.append(pad, L' ');
}

// A null format appends nothing. Arguments are read from ap in the order the conversions appear,
// so their types must match the conversions.
void FormatInto(std::wstring& out, LPCWSTR fmt, va_list ap) {
    if (!fmt)
        return;
    for (const wchar_t* p = fmt; *p; ++p) {
        if (*p != L'%') {
            out += *p;
            continue;
        }
        const wchar_t* patternStart = p;
        ++p;
        // "%%" writes one percent sign and reads no argument.
        if (*p == L'%') {
            out += L'%';
            continue;
        }
        std::string pattern = "%";
        bool left = false;
        // The flags are copied into the pattern for snprintf; '-' is also kept here because
        // strings and characters are padded by AppendPadded.
        while (*p && wcschr(L"-+ #0", *p)) {
            left |= *p == L'-';
            pattern += (char)*p++;
        }
        int width = -1, precision = -1;
        // A '*' width is read from the arguments and written into the pattern as digits. A
        // negative width means left-justify with its magnitude, so -6 gives the pattern "%-6".
        if (*p == L'*') {
            width = va_arg(ap, int);
            if (width < 0) {
                left = true;
                width = -width;
                pattern += '-';
            }
            pattern += std::to_string(width);
            ++p;
        } else if (iswdigit(*p)) {
            width = 0;
            while (iswdigit(*p)) {
                width = width * 10 + (*p - L'0');
                pattern += (char)*p++;
            }
        }
        // A '.' with no digits leaves precision at 0, so "%.s" prints nothing. A negative '*'
        // precision stays negative here, so string conversions are not cut.
        if (*p == L'.') {
            pattern += '.';
            ++p;
            precision = 0;
            if (*p == L'*') {
                precision = va_arg(ap, int);
                pattern += std::to_string(precision < 0 ? 0 : precision);
                ++p;
            } else {
                while (iswdigit(*p)) {
                    precision = precision * 10 + (*p - L'0');
                    pattern += (char)*p++;
                }
            }
        }
        // 'l' is counted, so "%ld" and "%lld" can be told apart. 'h' only changes %s to a narrow
        // string. 'z' and 'I' both select the size_t or ptrdiff_t width.
        int longs = 0;
        bool shortMod = false, sizeMod = false;
        while (*p && wcschr(L"lhzI", *p)) {
            if (*p == L'l')
                ++longs;
            else if (*p == L'h')
                shortMod = true;
            else
                sizeMod = true;
            ++p;
        }
        // snprintf stops after 511 characters, so any wider field is cut at that point.
        char buf[512];
        switch (*p) {
        case L's': {
            // "%hs" reads a narrow string and "%s" a wide one. A null pointer prints "(null)",
            // padded like any other text.
            if (shortMod) {
                const char* s = va_arg(ap, const char*);
                std::wstring w;
                AppendNarrow(w, s ? s : "(null)");
                AppendPadded(out, w, left, width, precision);
            } else {
                const wchar_t* s = va_arg(ap, const wchar_t*);
                AppendPadded(out, s ? s : L"(null)", left, width, precision);
            }
            break;
        }
        case L'c': {
            // The character comes in as an int because of promotion. Precision is ignored for it.
            wchar_t ch = (wchar_t)va_arg(ap, int);
            AppendPadded(out, std::wstring(1, ch), left, width, -1);
            break;
        }
        case L'd':
        case L'i':
        case L'u':
        case L'x':
        case L'X':
        case L'o': {
            char conv = (char)*p;
            bool isSigned = conv == 'd' || conv == 'i';
            // 'z', 'I' and "ll" all print through the "ll" form. The 'z'/'I' argument is read as
            // ptrdiff_t or size_t and then widened, so "%zu" with the size_t 5 uses the pattern
            // "%llu" and prints "5".
            if (sizeMod || longs >= 2) {
                pattern += "ll";
                pattern += conv;
                if (isSigned)
                    snprintf(buf, sizeof buf, pattern.c_str(),
                             sizeMod ? (long long)va_arg(ap, ptrdiff_t) : va_arg(ap, long long));
                else
                    snprintf(buf, sizeof buf, pattern.c_str(),
                             sizeMod ? (unsigned long long)va_arg(ap, size_t)
                                     : va_arg(ap, unsigned long long));
            } else if (longs == 1) {
                pattern += 'l';
                pattern += conv;
                if (isSigned)
                    snprintf(buf, sizeof buf, pattern.c_str(), va_arg(ap, long));
                else
                    snprintf(buf, sizeof buf, pattern.c_str(), va_arg(ap, unsigned long));
            } else {
                pattern += conv;
                if (isSigned)
                    snprintf(buf, sizeof buf, pattern.c_str(), va_arg(ap, int));
                else
                    snprintf(buf, sizeof buf, pattern.c_str(), va_arg(ap, unsigned int));
            }
            // Integer conversions produce only ASCII, so widening the bytes one by one is exact.
            AppendNarrow(out, buf);
            break;
        }
        case L'f':
        case L'F':
        case L'g':
        case L'G':
        case L'e':
        case L'E': {
            // Any 'l' is left out of the pattern, because float arguments are always promoted to
            // double.
            pattern += (char)*p;
            snprintf(buf, sizeof buf, pattern.c_str(), va_arg(ap, double));
            AppendNarrow(out, buf);
            break;
        }
        default:
            // Unknown conversion: copy it through rather than guess at its argument.
            out.append(patternStart, (size_t)(p - patternStart) + (*p ? 1 : 0));
            if (!*p)
                return;
            break;
        }
    }
}

} // namespace

// Out-of-range indexes, including any index on an empty string, throw instead of reading past the
// end.
WCHAR CString::GetAt(int i) const {
    if (i < 0 || i >= GetLength())
        throw std::invalid_argument("CString: index out of range");
    return m_str[(size_t)i];
}

void CString::SetAt(int i, WCHAR ch) {
    if (i < 0 || i >= GetLength())
        throw std::invalid_argument("CString: index out of range");
    m_str[(size_t)i] = ch;
}

// A null argument compares as an empty string. The result is reduced to -1, 0 or 1.
int CString::Compare(LPCWSTR s) const {
    int c = m_str.compare(s ? s : L"");
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Both sides are lowercased with towlower on copies, so *this is left unchanged.
int CString::CompareNoCase(LPCWSTR s) const {
    CString a(*this), b(s);
    return a.MakeLower().Compare(b.MakeLower());
}

int CString::Find(WCHAR ch, int start) const {
    // A start at or past the end gives -1, so an empty string never finds anything.
    if (start < 0 || start >= GetLength())
        return -1;
    size_t pos = m_str.find(ch, (size_t)start);
    return pos == std::wstring::npos ? -1 : (int)pos;
}

int CString::Find(LPCWSTR sub, int start) const {
    // Unlike the character search, start may equal the length: "abc".Find(L"", 3) returns 3.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    size_t pos = m_str.find(sub, (size_t)start);
    return pos == std::wstring::npos ? -1 : (int)pos;
}

int CString::ReverseFind(WCHAR ch) const {
    size_t pos = m_str.rfind(ch);
    return pos == std::wstring::npos ? -1 : (int)pos;
}

// n is clamped to 0..length, so a negative n gives an empty string.
CString CString::Left(int n) const {
    n = std::clamp(n, 0, GetLength());
    return CString(m_str.substr(0, (size_t)n));
}

CString CString::Right(int n) const {
    // The count is clamped, so "hello".Right(3) gives "llo" and Right(9) gives all of "hello".
    n = std::clamp(n, 0, GetLength());
    return CString(m_str.substr(m_str.size() - (size_t)n));
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int n) const {
    // first is clamped, then n is limited to what remains: "hello".Mid(3, 10) gives "lo", and
    // Mid(-2, 2) gives "he".
    first = std::clamp(first, 0, GetLength());
    n = std::clamp(n, 0, GetLength() - first);
    return CString(m_str.substr((size_t)first, (size_t)n));
}

CString& CString::MakeLower() {
    for (auto& c : m_str)
        c = (wchar_t)towlower((wint_t)c);
    return *this;
}

CString& CString::MakeUpper() {
    for (auto& c : m_str)
        c = (wchar_t)towupper((wint_t)c);
    return *this;
}

// Whitespace is judged by iswspace at both ends. A string of only whitespace becomes empty.
CString& CString::Trim() {
    size_t b = 0, e = m_str.size();
    while (b < e && iswspace((wint_t)m_str[b]))
        ++b;
    while (e > b && iswspace((wint_t)m_str[e - 1]))
        --e;
    m_str = m_str.substr(b, e - b);
    return *this;
}

int CString::Replace(LPCWSTR from, LPCWSTR to) {
    // An empty or null pattern replaces nothing and returns 0. A null replacement deletes each
    // match.
    if (!from || !*from)
        return 0;
    std::wstring f(from), t(to ? to : L"");
    int count = 0;
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not matched again: replacing "a" with "aa" in "aa" gives "aaaa" and a count of 2.
    for (size_t pos = m_str.find(f); pos != std::wstring::npos;
         pos = m_str.find(f, pos + t.size())) {
        m_str.replace(pos, f.size(), t);
        ++count;
    }
    return count;
}

void CString::Format(LPCWSTR fmt, ...) {
    // The text is built in a separate buffer and swapped in at the end, so a format or argument
    // that points into this string stays intact while it is read.
    std::wstring out;
    va_list ap;
    va_start(ap, fmt);
    FormatInto(out, fmt, ap);
    va_end(ap);
    m_str.swap(out);
}

void CString::AppendFormat(LPCWSTR fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // New text is appended after the existing contents.
    FormatInto(m_str, fmt, ap);
    va_end(ap);
}

std::string CString::Utf8() const {
    std::string out;
    out.reserve(m_str.size());
    // Each wchar_t is taken as a whole code point. Surrogate units and values above 0x10FFFF are
    // encoded as U+FFFD. For example, U+00E9 becomes 0xC0|(0xE9>>6) = 0xC3 followed by
    // 0x80|(0xE9&0x3F) = 0xA9.
    for (wchar_t wc : m_str) {
        uint32_t c = (uint32_t)wc;
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xF0 | (c >> 18));
            out += (char)(0x80 | ((c >> 12) & 0x3F));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

CString CString::FromUtf8(const std::string& s) {
    std::wstring out;
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char b = (unsigned char)s[i];
        uint32_t c;
        int extra;
        // The lead byte decides how many continuation bytes follow. A stray continuation byte, or
        // a byte of 0xF8 or above, yields one U+FFFD and consumes only that byte.
        if (b < 0x80) {
            c = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            out += (wchar_t)0xFFFD;
            ++i;
            continue;
        }
        // A sequence cut short by the end of the input yields one U+FFFD and stops decoding.
        if (i + (size_t)extra >= n) {
            out += (wchar_t)0xFFFD;
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cb = (unsigned char)s[i + (size_t)k];
            // When a continuation byte is wrong, only the lead byte is consumed, so the bytes
            // after it are read again as new lead bytes.
            if ((cb & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        // The minimum value for each length rejects overlong forms. "C0 80" decodes to 0, which is
        // below 0x80, and ends up as two U+FFFD: one for C0, and one for the stray 80. Encoded
        // surrogates are rejected the same way.
        static const uint32_t minByLen[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c < minByLen[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += (wchar_t)0xFFFD;
            ++i;
            continue;
        }
        out += (wchar_t)c;
        i += (size_t)extra + 1;
    }
    return CString(out);
}
