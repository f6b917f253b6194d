/*
 * Wraps a std::vector behind an int-indexed interface. Every element access goes through Check,
 * and InsertAt, RemoveAt and SetSize test their ranges before the vector is touched, so a rejected
 * call leaves the array unchanged.
 */
#pragma once

// Growable array with the index checks of the layer: an index outside the array throws
// std::invalid_argument, so a caller's mistake never reads or writes outside memory.

#include "types.h"

#include <stdexcept>
#include <vector>

template <class TYPE, class ARG_TYPE = const TYPE&> class CArray {
public:
    int GetSize() const { return (int)m_data.size(); }
    int GetCount() const { return (int)m_data.size(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    // An empty array gives -1, so a loop up to and including this bound runs zero times.
    int GetUpperBound() const { return (int)m_data.size() - 1; }

    // New elements are value-initialised; growBy is accepted for compatibility, growth is the
    // vector's own.
    void SetSize(int newSize, int growBy = -1) {
        (void)growBy;
        if (newSize < 0)
            throw std::invalid_argument("CArray::SetSize: negative size");
        m_data.resize((size_t)newSize);
    }
    int Add(ARG_TYPE e) {
        m_data.push_back(e);
        // Returns the new element's index, which is the old size: adding to an array of 3 returns
        // 3.
        return (int)m_data.size() - 1;
    }
    const TYPE& GetAt(int i) const { return m_data[Check(i)]; }
    TYPE& GetAt(int i) { return m_data[Check(i)]; }
    TYPE& ElementAt(int i) { return m_data[Check(i)]; }
    void SetAt(int i, ARG_TYPE e) { m_data[Check(i)] = e; }
    TYPE& operator[](int i) { return m_data[Check(i)]; }
    const TYPE& operator[](int i) const { return m_data[Check(i)]; }
    // An empty vector's data() may be any pointer, so an empty array always gives nullptr here.
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

    void InsertAt(int i, ARG_TYPE e, int count = 1) {
        // i may equal the size, which appends at the end; a count of 0 inserts nothing.
        if (i < 0 || i > GetSize() || count < 0)
            throw std::invalid_argument("CArray::InsertAt: index out of range");
        m_data.insert(m_data.begin() + i, (size_t)count, e);
    }
    void RemoveAt(int i, int count = 1) {
        // The whole range must lie inside the array. With 5 elements, RemoveAt(3, 2) erases
        // indices 3 and 4, while RemoveAt(4, 2) throws.
        if (i < 0 || count < 0 || i + count > GetSize())
            throw std::invalid_argument("CArray::RemoveAt: index out of range");
        m_data.erase(m_data.begin() + i, m_data.begin() + i + count);
    }
    void RemoveAll() { m_data.clear(); }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void Copy(const CArray& src) {
        if (&src != this)
            m_data = src.m_data;
    }
    // Returns the index of the first appended element, which is the size before appending.
    int Append(const CArray& src) {
        int old = GetSize();
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        return old;
    }

private:
    // The negative test comes before the cast to size_t, because a cast -1 would become a huge
    // value that the bound test alone would treat differently.
    size_t Check(int i) const {
        if (i < 0 || (size_t)i >= m_data.size())
            throw std::invalid_argument("CArray: index out of range");
        return (size_t)i;
    }
    std::vector<TYPE> m_data;
};
