#include "QVTMFileModule.h"
#include "QVTMFrame.h"

#include "support/WaveData.h"
#include "tracks/QVTMOSMotionClip.h"

#include "qvdatalib/QVDOMemKey.h"

#include <algorithm>
#include <cstring>

namespace {

// A chunk walk ends after this many headers: a clip file holds a handful, and a file built to
// hold millions must not stall a drag step.
constexpr int MAX_CHUNKS = 65536;
constexpr UINT CURRENT_RECORD_BYTES = 52;
constexpr UINT OLDER_RECORD_BYTES = 36;
// The key record up to dwFlags, which a clip record chunk clears before filling.
constexpr size_t CLEARED_KEY_BYTES = offsetof(_QVDOMEMFloatKeyEdit, dwFlags);
constexpr int CLIP_NAME_VALUE = 5;

bool SameTag(const char* tag, const char* name) {
    for (;; ++tag, ++name) {
        const char a = (char)std::tolower((unsigned char)*tag);
        if (a != *name)
            return false;
        if (!a)
            return true;
    }
}

DWORD U32(const BYTE* p) {
    return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
}

float F32(const BYTE* p) {
    const DWORD bits = U32(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

short S16(const BYTE* p) {
    return (short)(WORD)(p[0] | p[1] << 8);
}

bool IsClipRecordChunk(const BYTE* header) {
    return std::tolower(header[0]) == 'a' && std::tolower(header[1]) == 'm' && header[2] == '8';
}

void FillKey(const BYTE* data, UINT bytes, _QVDOMEMFloatKeyEdit& key) {
    key.dwTime = U32(data);
    if (bytes == CURRENT_RECORD_BYTES) {
        for (int i = 0; i < 10; ++i)
            key.fValue[i] = F32(data + 4 + 4 * i);
        key.dwLength = U32(data + 44);
        key.dwFlags = U32(data + 48);
    } else {
        for (int i = 0; i < 8; ++i)
            key.fValue[2 + i] = (float)S16(data + 12 + 2 * i);
        key.dwLength = U32(data + 28);
        key.dwFlags = U32(data + 32);
    }
}

// Walks the chunks after the header for the clip record; true when key holds one.
bool ReadClipRecord(CQVTMFileModule& file, _QVDOMEMFloatKeyEdit& key) {
    BYTE header[CQVTMFileModule::CHUNK_HEADER_BYTES];
    for (int chunk = 0; chunk < MAX_CHUNKS && file.ReadChunkHeader(header); ++chunk) {
        const DWORD dataBytes = U32(header + 4);
        if (IsClipRecordChunk(header)) {
            std::memset(&key, 0, CLEARED_KEY_BYTES);
            if (dataBytes == CURRENT_RECORD_BYTES || dataBytes == OLDER_RECORD_BYTES) {
                BYTE data[CURRENT_RECORD_BYTES];
                // A record cut short by the end of the file is no clip.
                if (file.ReadData(data, dataBytes) != dataBytes)
                    return false;
                FillKey(data, dataBytes, key);
                return true;
            }
            if (!file.Skip(dataBytes))
                return false;
            continue;
        }
        const DWORD skip = U32(header + 8);
        if (skip == 0 || !file.Skip(skip))
            return false;
    }
    return false;
}

} // namespace

int CQVTMFrame::LoadDragFile(const wchar_t* pszPath, _QVDOMEMFloatKeyEdit& key, int& nType) {
    if (!HasAudio() || !pszPath)
        return 0;
    CQVTMFileModule file;
    // A path that cannot be opened as a file (a folder, a pipe, a device, a missing file) is
    // nothing the host could open either.
    if (!file.OpenFile(pszPath))
        return 0;
    const char* tag = file.GetTag();
    if (!SameTag(tag, "mcp")) {
        if (SameTag(tag, "cs0") || SameTag(tag, "cs2") || SameTag(tag, "cs3")) {
            nType = DRAG_TYPE_QVS;
            return 1;
        }
        return 0;
    }
    if (GetDurationMs(m_pClip->pWave) < 1.0f)
        return 0;
    if (ReadClipRecord(file, key)) {
        MotionClip()->m_pszDragFile = pszPath;
        nType = DRAG_TYPE_MOTION_CLIP;
    }
    return 1;
}

int64_t CQVTMFrame::DragSample(int nX) {
    const CQVTMTrackBase* row = m_pTrack[TRACK_MOTION_CLIP];
    CRect rc;
    row->GetClientRect(&rc);
    const int64_t start = row->m_nStartSample, end = row->m_nEndSample;
    if (rc.Width() <= 0)
        return start;
    return (end - start) * nX / rc.Width() + start;
}

DWORD CQVTMFrame::DragKeyTime(int64_t nSample) const {
    const DWORD rate = m_pClip->pWave->pFormat ? m_pClip->pWave->pFormat->nSamplesPerSec : 0;
    if (rate == 0)
        return 0;
    return (DWORD)std::clamp<int64_t>(nSample * 1000 / rate, 0, UINT32_MAX);
}

void CQVTMFrame::DeactivateAll() {
    for (auto* track : m_pTrack) {
        track->m_nSelStart = track->m_nSelEnd = QV_NO_SAMPLE;
        track->m_bActive = FALSE;
    }
    RefreshItems(0);
}

void CQVTMFrame::AddDragClipKey(int nX, _QVDOMEMFloatKeyEdit& key) {
    if (!HasAudio() || !m_pClip->pMotionClipKeys)
        return;
    // One temporary key at a time.
    DiscardDragKey();
    CQVDOMemKey* keys = m_pClip->pMotionClipKeys;
    key.dwMask = 255;
    key.dwTime = DragKeyTime(DragSample(nX));
    const int handle = keys->InsertKey(keys->FindKey(key.dwTime, QVDOMEM_FIND_INSERT_POS));
    key.fValue[CLIP_NAME_VALUE] = -1.0f;
    if (handle >= 0) {
        m_pDragKeys = keys;
        m_nDragKey = handle;
        keys->SetKey(handle, &key);
    }
    MotionClip()->SetCapture();
    DeactivateAll();
}

DWORD CQVTMFrame::MoveDragClipKey(int nX) {
    if (!HasAudio())
        return 0;
    const int64_t sample = DragSample(nX);
    _QVDOMEMFloatKeyEdit record{};
    if (m_pDragKeys && m_pDragKeys == m_pClip->pMotionClipKeys &&
        m_pDragKeys->GetKey(m_nDragKey, &record)) {
        record.dwTime = DragKeyTime(sample);
        m_pDragKeys->SetKey(m_nDragKey, &record);
        CQVTMTrackBase* row = m_pTrack[TRACK_MOTION_CLIP];
        row->UpdateItems(1);
        m_nDragKeyIndex = m_pDragKeys->GetIndexBynID((DWORD)m_nDragKey);
        // The rows may not show every key; an index they do not hold selects nothing.
        if (m_nDragKeyIndex >= 0 && m_nDragKeyIndex < row->m_arrItems.GetSize())
            row->m_arrItems[m_nDragKeyIndex].nState = ITEM_SELECTED;
    }
    WaitForUpdate(FALSE);
    return (DWORD)sample;
}

void CQVTMFrame::DiscardDragKey() {
    // A key put into another clip's list is left alone: that list may be gone.
    if (m_pDragKeys && m_pClip && m_pDragKeys == m_pClip->pMotionClipKeys)
        m_pDragKeys->DeleteKey(m_nDragKey);
    m_pDragKeys = nullptr;
    m_nDragKey = -1;
    m_nDragKeyIndex = -1;
}

void CQVTMFrame::DeleteDragClipKey() {
    if (!IsApplied())
        return;
    DiscardDragKey();
    if (GetCapture() == m_pTrack[TRACK_MOTION_CLIP])
        ReleaseCapture();
    DeactivateAll();
    WaitForUpdate(FALSE);
}

void CQVTMFrame::DropMotionClip(DWORD dwPos, long lParam) {
    if (!IsApplied())
        return;
    m_pTrack[TRACK_MOTION_CLIP]->SetFocus();
    OnEvent(TMEV_DROP_MOTION_CLIP, TRACK_MOTION_CLIP, dwPos, lParam);
}

void CQVTMFrame::DropQVS(long lParam) {
    SetFocus();
    OnEvent(TMEV_DROP_QVS, 0, 0, lParam);
}

void CQVTMFrame::GetDragFileInfo(int& bLoaded, int& nType) {
    bLoaded = m_DropTarget.m_bDragLoaded;
    nType = m_DropTarget.m_nDragType;
}
