#pragma once

// One key list in time order.
//
// A handle (int >= 0) names one key. It stays valid while the key is rewritten by SetKey, time
// included, and until the key is deleted. Handles are never issued twice by the same list, not
// even after RemoveAll, so a stale handle is always refused instead of naming another key.
// Keys of equal time keep the order in which they took that time.
//
// Failure values: calls answering a handle, position or index give -1; calls that read, write or
// delete a key give TRUE on success and FALSE when refused. Refused calls change nothing.
//
// Keys are stored in time order in blocks of up to 64, so a walk reads memory in order. Cost for
// n keys, with B = 64:
//   NextKey, GetKey, GetIndexBynID, GetKeyCount, FindKey(first), SetKey keeping the time   O(1)
//   FindKey(insertion position), GetKeyBySortedIndex                                   O(log n)
//   InsertKey, AddKey, DeleteKey, SetKey changing the time              O(log n + B + n / B)
//   RemoveAll                                                                          O(n)
// Each issued handle keeps an 8-byte table entry until RemoveAll. A key is refused (-1) once
// INT_MAX handles have been issued, or when memory runs out.

#include "QVDOMemRecords.h"
#include "export.h"

#include <memory>
#include <vector>

// FindKey modes.
constexpr DWORD QVDOMEM_FIND_INSERT_POS = 4; // position for a new key of the given time
constexpr DWORD QVDOMEM_FIND_FIRST = 5;      // first key in time order; the time is ignored

class QVDO_API CQVDOMemKey {
public:
    // QVDOMEM_FIND_FIRST: handle of the first key. QVDOMEM_FIND_INSERT_POS: the place in time
    // order a key of dwTime takes, after the keys of equal time, for InsertKey. Other modes: -1.
    int FindKey(DWORD dwTime, DWORD dwMode);
    int NextKey(int nKey);
    BOOL GetKey(int nKey, _QVDOMEMFloatKeyEdit* pKey);
    // Stores the record. A key whose time changes moves after the keys of its new time.
    BOOL SetKey(int nKey, const _QVDOMEMFloatKeyEdit* pKey);
    // New key at a place in time order (0 to GetKeyCount()). It holds zeros and the time of the
    // key before it (of the key after it at place 0), so the order holds until it is set.
    int InsertKey(int nPosition);
    BOOL DeleteKey(int nKey);
    int GetIndexBynID(DWORD nKey);
    BOOL GetKeyBySortedIndex(int nIndex, _QVDOMEMFloatKeyEdit* pKey);

    int GetKeyCount() const;
    // Inserts after the keys of equal time and gives the new handle.
    int AddKey(const _QVDOMEMFloatKeyEdit* pKey);
    void RemoveAll();

private:
    static constexpr int kBlock = 64;
    struct Block {
        int order; // place in m_order; next free block while unused
        int count;
        int handles[kBlock];
        _QVDOMEMFloatKeyEdit keys[kBlock];
    };
    struct Place {
        int block; // -1: deleted
        int offset;
    };

    const Place* PlaceOf(int nKey) const;
    Block& BlockAt(int order) { return *m_blocks[(size_t)m_order[(size_t)order]]; }
    const Block& BlockAt(int order) const { return *m_blocks[(size_t)m_order[(size_t)order]]; }
    int OrderOf(int position) const;
    int UpperBound(DWORD dwTime) const;
    bool Reserve();
    int NewKey(int position, const _QVDOMEMFloatKeyEdit& key);
    int NewBlock();
    void Insert(int position, int handle, const _QVDOMEMFloatKeyEdit& key);
    void Remove(int handle);
    void Split(int order);
    void Merge(int order);
    void DropBlock(int order);
    void AddToStarts(int from, int delta);

    std::vector<std::unique_ptr<Block>> m_blocks; // by id
    int m_freeBlock = -1;
    std::vector<int> m_order;    // block ids in time order
    std::vector<int> m_starts;   // place in time order of each block's first key
    std::vector<Place> m_places; // by handle - m_handleBase
    int m_handleBase = 0;
    int m_count = 0;
    // Where the key FindKey or NextKey gave last stands, so that a walk reads the next key and
    // its record without the table, whose entries lie in the order keys were made, not in time
    // order. Every edit that moves keys forgets it.
    int m_cursorHandle = -1;
    Place m_cursor{};
};
