#include <qvdatalib/QVDOMemKey.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

// Rows walk whole lists on every rebuild, so the walk is what must stay cheap: keys sit in time
// order in fixed blocks, a handle leads straight to its block and offset, and the next key is
// the neighbour in memory. An edit shifts at most one block and adjusts the blocks' starting
// places, a short contiguous array. Adjacent blocks together always hold more than half a block,
// so there are at most about 4n / B of them.

namespace {

template <class T> void MakeRoom(std::vector<T>& v) {
    if (v.size() == v.capacity())
        v.reserve(v.capacity() * 2 + 16);
}

} // namespace

const CQVDOMemKey::Place* CQVDOMemKey::PlaceOf(int nKey) const {
    // -1 is also what the cursor holds when it is forgotten.
    if (nKey >= 0 && nKey == m_cursorHandle)
        return &m_cursor;
    if (nKey < m_handleBase || nKey - m_handleBase >= (int)m_places.size())
        return nullptr;
    const Place& p = m_places[(size_t)(nKey - m_handleBase)];
    return p.block < 0 ? nullptr : &p;
}

// The block holding a place in time order; the last block for the place after the last key.
int CQVDOMemKey::OrderOf(int position) const {
    return (int)(std::upper_bound(m_starts.begin(), m_starts.end(), position) - m_starts.begin()) -
           1;
}

int CQVDOMemKey::UpperBound(DWORD dwTime) const {
    int lo = 0;
    int hi = (int)m_order.size();
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (dwTime < BlockAt(mid).keys[0].dwTime)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == 0)
        return 0;
    const Block& b = BlockAt(lo - 1);
    const _QVDOMEMFloatKeyEdit* end = b.keys + b.count;
    const _QVDOMEMFloatKeyEdit* at = std::upper_bound(
        b.keys, end, dwTime, [](DWORD t, const _QVDOMEMFloatKeyEdit& k) { return t < k.dwTime; });
    return m_starts[(size_t)(lo - 1)] + (int)(at - b.keys);
}

// Allocates everything one insertion can need, so that the edit itself cannot fail halfway.
// No exception leaves the library; running out of memory refuses the edit.
bool CQVDOMemKey::Reserve() {
    try {
        MakeRoom(m_places);
        MakeRoom(m_order);
        MakeRoom(m_starts);
        if (m_freeBlock < 0) {
            m_blocks.push_back(std::make_unique<Block>());
            m_blocks.back()->order = -1;
            m_freeBlock = (int)m_blocks.size() - 1;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int CQVDOMemKey::NewBlock() {
    int id = m_freeBlock;
    m_freeBlock = m_blocks[(size_t)id]->order;
    m_blocks[(size_t)id]->count = 0;
    return id;
}

void CQVDOMemKey::AddToStarts(int from, int delta) {
    for (size_t i = (size_t)from; i < m_starts.size(); ++i)
        m_starts[i] += delta;
}

// Moves the upper half of a full block into a new block after it.
void CQVDOMemKey::Split(int order) {
    int id = NewBlock();
    Block& b = BlockAt(order);
    Block& nb = *m_blocks[(size_t)id];
    const int half = kBlock / 2;
    std::memcpy(nb.keys, b.keys + half, sizeof(b.keys[0]) * half);
    std::memcpy(nb.handles, b.handles + half, sizeof(b.handles[0]) * half);
    nb.count = half;
    b.count = half;
    for (int i = 0; i < half; ++i)
        m_places[(size_t)(nb.handles[i] - m_handleBase)] = {id, i};
    m_order.insert(m_order.begin() + order + 1, id);
    m_starts.insert(m_starts.begin() + order + 1, m_starts[(size_t)order] + half);
    for (size_t i = (size_t)order + 1; i < m_order.size(); ++i)
        BlockAt((int)i).order = (int)i;
}

// Appends the block after `order` to it.
void CQVDOMemKey::Merge(int order) {
    Block& b = BlockAt(order);
    Block& next = BlockAt(order + 1);
    std::memcpy(b.keys + b.count, next.keys, sizeof(b.keys[0]) * (size_t)next.count);
    std::memcpy(b.handles + b.count, next.handles, sizeof(b.handles[0]) * (size_t)next.count);
    for (int i = 0; i < next.count; ++i)
        m_places[(size_t)(next.handles[i] - m_handleBase)] = {m_order[(size_t)order], b.count + i};
    b.count += next.count;
    next.count = 0;
    DropBlock(order + 1);
}

void CQVDOMemKey::DropBlock(int order) {
    int id = m_order[(size_t)order];
    m_order.erase(m_order.begin() + order);
    m_starts.erase(m_starts.begin() + order);
    for (size_t i = (size_t)order; i < m_order.size(); ++i)
        BlockAt((int)i).order = (int)i;
    m_blocks[(size_t)id]->order = m_freeBlock;
    m_freeBlock = id;
}

// Needs a successful Reserve first.
void CQVDOMemKey::Insert(int position, int handle, const _QVDOMEMFloatKeyEdit& key) {
    m_cursorHandle = -1;
    if (m_order.empty()) {
        int id = NewBlock();
        m_blocks[(size_t)id]->order = 0;
        m_order.push_back(id);
        m_starts.push_back(0);
    }
    int order = OrderOf(position);
    int offset = position - m_starts[(size_t)order];
    if (offset == kBlock && order + 1 == (int)m_order.size()) {
        // Appending in time order, the usual way a list is built, leaves every block full
        // instead of half full: half the memory and walks that stay in one block longer.
        int id = NewBlock();
        m_order.push_back(id);
        m_starts.push_back(m_count);
        ++order;
        BlockAt(order).order = order;
        offset = 0;
    } else if (BlockAt(order).count == kBlock) {
        Split(order);
        if (offset > kBlock / 2) {
            ++order;
            offset -= kBlock / 2;
        }
    }
    Block& b = BlockAt(order);
    int id = m_order[(size_t)order];
    int tail = b.count - offset;
    std::memmove(b.keys + offset + 1, b.keys + offset, sizeof(b.keys[0]) * (size_t)tail);
    std::memmove(b.handles + offset + 1, b.handles + offset, sizeof(b.handles[0]) * (size_t)tail);
    b.keys[offset] = key;
    b.handles[offset] = handle;
    ++b.count;
    for (int i = offset; i < b.count; ++i)
        m_places[(size_t)(b.handles[i] - m_handleBase)] = {id, i};
    AddToStarts(order + 1, 1);
    ++m_count;
}

void CQVDOMemKey::Remove(int handle) {
    m_cursorHandle = -1;
    Place& p = m_places[(size_t)(handle - m_handleBase)];
    Block& b = *m_blocks[(size_t)p.block];
    int order = b.order;
    int offset = p.offset;
    p.block = -1;
    int tail = b.count - offset - 1;
    std::memmove(b.keys + offset, b.keys + offset + 1, sizeof(b.keys[0]) * (size_t)tail);
    std::memmove(b.handles + offset, b.handles + offset + 1, sizeof(b.handles[0]) * (size_t)tail);
    --b.count;
    for (int i = offset; i < b.count; ++i)
        --m_places[(size_t)(b.handles[i] - m_handleBase)].offset;
    AddToStarts(order + 1, -1);
    --m_count;
    if (b.count == 0) {
        DropBlock(order);
        return;
    }
    if (order + 1 < (int)m_order.size() && b.count + BlockAt(order + 1).count <= kBlock / 2)
        Merge(order);
    if (order > 0 && BlockAt(order - 1).count + b.count <= kBlock / 2)
        Merge(order - 1);
}

int CQVDOMemKey::NewKey(int position, const _QVDOMEMFloatKeyEdit& key) {
    if ((long long)m_handleBase + (long long)m_places.size() >= INT_MAX || !Reserve())
        return -1;
    int handle = m_handleBase + (int)m_places.size();
    m_places.push_back({-1, 0});
    Insert(position, handle, key);
    return handle;
}

int CQVDOMemKey::FindKey(DWORD dwTime, DWORD dwMode) {
    if (dwMode == QVDOMEM_FIND_FIRST) {
        if (m_order.empty())
            return -1;
        m_cursor = {m_order[0], 0};
        return m_cursorHandle = BlockAt(0).handles[0];
    }
    if (dwMode == QVDOMEM_FIND_INSERT_POS)
        return UpperBound(dwTime);
    return -1;
}

int CQVDOMemKey::NextKey(int nKey) {
    const Place* p = PlaceOf(nKey);
    if (!p)
        return -1;
    const Block& b = *m_blocks[(size_t)p->block];
    if (p->offset + 1 < b.count) {
        m_cursor = {p->block, p->offset + 1};
    } else if (b.order + 1 < (int)m_order.size()) {
        m_cursor = {m_order[(size_t)b.order + 1], 0};
    } else {
        return -1;
    }
    return m_cursorHandle = m_blocks[(size_t)m_cursor.block]->handles[m_cursor.offset];
}

BOOL CQVDOMemKey::GetKey(int nKey, _QVDOMEMFloatKeyEdit* pKey) {
    const Place* p = PlaceOf(nKey);
    if (!p || !pKey)
        return FALSE;
    *pKey = m_blocks[(size_t)p->block]->keys[p->offset];
    return TRUE;
}

BOOL CQVDOMemKey::SetKey(int nKey, const _QVDOMEMFloatKeyEdit* pKey) {
    const Place* p = PlaceOf(nKey);
    if (!p || !pKey)
        return FALSE;
    _QVDOMEMFloatKeyEdit& stored = m_blocks[(size_t)p->block]->keys[p->offset];
    if (pKey->dwTime == stored.dwTime) {
        stored = *pKey;
        return TRUE;
    }
    if (!Reserve())
        return FALSE;
    _QVDOMEMFloatKeyEdit key = *pKey;
    Remove(nKey);
    Insert(UpperBound(key.dwTime), nKey, key);
    return TRUE;
}

int CQVDOMemKey::InsertKey(int nPosition) {
    if (nPosition < 0 || nPosition > m_count)
        return -1;
    _QVDOMEMFloatKeyEdit key{};
    if (m_count > 0) {
        int neighbour = nPosition > 0 ? nPosition - 1 : 0;
        int order = OrderOf(neighbour);
        key.dwTime = BlockAt(order).keys[neighbour - m_starts[(size_t)order]].dwTime;
    }
    return NewKey(nPosition, key);
}

BOOL CQVDOMemKey::DeleteKey(int nKey) {
    if (!PlaceOf(nKey))
        return FALSE;
    Remove(nKey);
    return TRUE;
}

int CQVDOMemKey::GetIndexBynID(DWORD nKey) {
    if (nKey > (DWORD)INT_MAX)
        return -1;
    const Place* p = PlaceOf((int)nKey);
    if (!p)
        return -1;
    return m_starts[(size_t)m_blocks[(size_t)p->block]->order] + p->offset;
}

BOOL CQVDOMemKey::GetKeyBySortedIndex(int nIndex, _QVDOMEMFloatKeyEdit* pKey) {
    if (nIndex < 0 || nIndex >= m_count || !pKey)
        return FALSE;
    int order = OrderOf(nIndex);
    *pKey = BlockAt(order).keys[nIndex - m_starts[(size_t)order]];
    return TRUE;
}

int CQVDOMemKey::GetKeyCount() const {
    return m_count;
}

int CQVDOMemKey::AddKey(const _QVDOMEMFloatKeyEdit* pKey) {
    if (!pKey)
        return -1;
    return NewKey(UpperBound(pKey->dwTime), *pKey);
}

void CQVDOMemKey::RemoveAll() {
    m_handleBase += (int)m_places.size();
    m_places.clear();
    m_order.clear();
    m_starts.clear();
    m_blocks.clear();
    m_freeBlock = -1;
    m_count = 0;
    m_cursorHandle = -1;
}
