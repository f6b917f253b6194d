/*
 * Paints the audio row as a min/max waveform, one vertical line per pixel column. Samples are read
 * through FrameReader from data locked once per paint. Selected columns use a white pen, and the
 * bottom line is split into normal, selected and normal stretches. When the selection is a single
 * point, a marker is drawn at it. Pressing that marker starts a drag, and its position is sent to
 * the frame as milliseconds while moving and again on release. Other mouse input goes to the base
 * row.
 */
#include "QVTMOSWave.h"

#include "frame/QVTMEvents.h"
#include "support/WaveData.h"

#include "qvplatform/input.h"

#include <algorithm>

namespace {

constexpr UINT ID_MARKER = 16064;
constexpr UINT ID_LINE = 16374;
constexpr UINT ID_SEL_LINE = 16375;
constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF INSIDE_COLOR = RGB(255, 255, 255);
constexpr COLORREF OUTSIDE_COLOR = RGB(64, 57, 88);
constexpr int MARKER_WIDTH = 7;
constexpr int MARKER_HEIGHT = 11;
constexpr int MARKER_HALF = 3;
// A column reads at most 2 x this many frames, whatever its span.
constexpr DWORD READS_PER_COLUMN = 32;

// Sample frames of locked PCM data. Depths of whole bytes are read; any other depth holds no
// frames, as its frame addresses do not line up with its samples.
class FrameReader {
public:
    // A rejected format leaves the member defaults, so the frame count is zero and every Value is
    // 0.
    FrameReader(const _QVDOMemWave* pWave, const void* pData, DWORD nLimit) {
        const WAVEFORMATEX* format = pWave ? pWave->pFormat : nullptr;
        if (!pData || !format || format->nChannels == 0 || format->wBitsPerSample < 8 ||
            format->wBitsPerSample % 8 != 0)
            return;
        m_pData = static_cast<const BYTE*>(pData);
        m_nSampleBytes = format->wBitsPerSample / 8u;
        m_nChannels = format->nChannels;
        m_nFrameBytes = m_nSampleBytes * m_nChannels;
        // The record may have shrunk since the count was taken.
        m_nFrames = std::min(nLimit, pWave->dwDataBytes / m_nFrameBytes);
    }

    // 0 past the last whole frame.
    short Value(DWORD dwSample) const {
        if (dwSample >= m_nFrames)
            return 0;
        const BYTE* p = m_pData + (size_t)dwSample * m_nFrameBytes;
        int32_t sum = 0;
        // Unsigned 8-bit samples are centred and scaled to 16 bits, so 200 becomes 72 * 256 =
        // 18432.
        if (m_nSampleBytes == 1) {
            for (DWORD c = 0; c < m_nChannels; ++c)
                sum += (p[c] - 128) * 256;
        } else {
            // Samples wider than 16 bits count by their two most significant bytes.
            p += m_nSampleBytes - 2;
            // Samples are little-endian. For 24-bit bytes lo, mid, hi, the pointer skips lo and
            // reads mid | hi << 8.
            for (DWORD c = 0; c < m_nChannels; ++c, p += m_nSampleBytes)
                sum += (int16_t)(p[0] | p[1] << 8);
        }
        // Channels are averaged into one value, so a stereo frame of 1000 and -200 gives 400.
        return (short)(sum / (int32_t)m_nChannels);
    }

private:
    const BYTE* m_pData = nullptr;
    DWORD m_nSampleBytes = 0;
    DWORD m_nChannels = 0;
    DWORD m_nFrameBytes = 0;
    DWORD m_nFrames = 0;
};

// The bitmap is selected into pSrc and left there; the caller restores what was selected before.
void StretchAcross(CDC* pDC, CDC* pSrc, CBitmap* pBitmap, int x, int y, int w, int h) {
    BITMAP bm = {};
    if (w <= 0 || !pBitmap->GetBitmap(&bm))
        return;
    pSrc->SelectObject(pBitmap);
    pDC->StretchBlt(x, y, w, h, pSrc, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
}

} // namespace

// These two bitmaps are made with new in InitResources and owned by the row.
CQVTMOSWave::~CQVTMOSWave() {
    delete m_pLineBitmap;
    delete m_pSelLineBitmap;
}

BOOL CQVTMOSWave::InitResources() {
    if (!CQVTMTrackBase::InitResources())
        return FALSE;
    // 7 by 11 icons with masks, starting with room for 2 and growing by 4.
    m_imlMarker.Create(MARKER_WIDTH, MARKER_HEIGHT, ILC_COLOR24 | ILC_MASK, 2, 4);
    if (m_pResource) {
        CBitmap marker;
        marker.Attach(m_pResource->GetBitmap(ID_MARKER));
        // White pixels of the marker picture become its transparent mask.
        m_imlMarker.Add(&marker, WHITE);
    }
    m_pLineBitmap = new CBitmap;
    m_pLineBitmap->LoadBitmap(ID_LINE);
    m_pSelLineBitmap = new CBitmap;
    m_pSelLineBitmap->LoadBitmap(ID_SEL_LINE);
    m_penInside.CreatePen(PS_SOLID, 1, INSIDE_COLOR);
    m_penOutside.CreatePen(PS_SOLID, 1, OUTSIDE_COLOR);
    m_dcLine.CreateCompatibleDC(nullptr);
    return TRUE;
}

// Samples past the bound audio give 0 without locking.
short CQVTMOSWave::GetSampleValue(DWORD dwSample) {
    if (dwSample >= m_nWaveSamples)
        return 0;
    void* pData = LockData(m_pWave);
    const short value = FrameReader(m_pWave, pData, m_nWaveSamples).Value(dwSample);
    UnlockData(m_pWave, pData);
    return value;
}

void CQVTMOSWave::DrawTrack() {
    CQVTMTrackBase::DrawTrack();
    if (!m_pClip || !m_pWave) {
        m_bRedraw = FALSE;
        return;
    }
    // An inactive row clears its selection columns, so no column is painted as selected.
    if (!m_bActive)
        m_nSelX1 = m_nSelX2 = -1;
    CDC* pDC = CDC::FromHandle(m_hMemDC);
    // One lock for the whole paint: nothing else runs meanwhile, so every read sees the same data
    // a lock per read would, without a lock and release for each of up to 63 reads per column.
    void* pData = LockData(m_pWave);
    DrawWaveform(pDC, pData);
    UnlockData(m_pWave, pData);
    // The bottom line is drawn only when the row is not the last one shown, where the base draws
    // its border instead.
    if (!m_bLastVisible)
        DrawBottomLine(pDC);
    m_bRedraw = FALSE;
}

void CQVTMOSWave::DrawWaveform(CDC* pDC, const void* pData) {
    const FrameReader reader(m_pWave, pData, m_nWaveSamples);
    const int64_t h = m_nTrackHeight - 2;
    CPen* pOldPen = pDC->SelectObject(&m_penOutside);
    bool inside = false;
    // A zero range draws no columns.
    for (int x = 0; x < m_nWidth && m_nDrawRange > 0; ++x) {
        // Only columns strictly between the two selection ends count as inside.
        const bool in = m_nSelX1 < x && x < m_nSelX2;
        if (in != inside) {
            pDC->SelectObject(in ? &m_penInside : &m_penOutside);
            inside = in;
        }
        // Column x covers samples [s0, s1). At 48000 samples over 800 px, column 10 covers 600 to
        // 660.
        const uint64_t s0 = m_nDrawStart + (uint64_t)((int64_t)x * m_nDrawRange / m_nWidth);
        const uint64_t s1 = m_nDrawStart + (uint64_t)((int64_t)(x + 1) * m_nDrawRange / m_nWidth);
        int hi = -32768, lo = 32767;
        // When zoomed in so that a column holds less than one sample, the column shows the single
        // value at s0.
        if (s0 == s1) {
            hi = lo = reader.Value((DWORD)s0);
        } else {
            // 1000 samples in a column give step 31, so samples s0, s0+31, ... are read, 33 reads
            // instead of 1000.
            const uint64_t step = s1 - s0 > READS_PER_COLUMN ? (s1 - s0) / READS_PER_COLUMN : 1;
            for (uint64_t s = s0; s < s1; s += step) {
                const int v = reader.Value((DWORD)s);
                hi = std::max(hi, v);
                lo = std::min(lo, v);
            }
        }
        // With a track 60 high, h = 58: -32768 maps to -29 + 29 = 0. The extra 1 on LineTo draws
        // the hi pixel, which LineTo would otherwise leave out.
        pDC->MoveTo(x, (int)(lo * h / 65535 + h / 2));
        pDC->LineTo(x, (int)(hi * h / 65535 + h / 2 + 1));
    }
    pDC->SelectObject(pOldPen);
}

void CQVTMOSWave::DrawBottomLine(CDC* pDC) {
    if (!m_pLineBitmap->m_hObject || !m_pSelLineBitmap->m_hObject)
        return;
    BITMAP bm = {};
    m_pLineBitmap->GetBitmap(&bm);
    const int y = m_nHeight - bm.bmHeight;
    // With no selection both ends are -1 and clamp to 0, so the whole line uses the normal
    // picture.
    const int x1 = std::max(m_nSelX1, 0), x2 = std::max(m_nSelX2, x1);
    // The DC's own bitmap is saved here and put back after the three stretches.
    CBitmap* pOld = m_dcLine.SelectObject(m_pLineBitmap);
    StretchAcross(pDC, &m_dcLine, m_pLineBitmap, 0, y, x1, bm.bmHeight);
    StretchAcross(pDC, &m_dcLine, m_pSelLineBitmap, x1, y, x2 - x1, bm.bmHeight);
    StretchAcross(pDC, &m_dcLine, m_pLineBitmap, x2, y, m_nWidth - x2, bm.bmHeight);
    m_dcLine.SelectObject(pOld);
}

void CQVTMOSWave::DrawCursor() {
    CQVTMTrackBase::DrawCursor();
    // The marker shows only for a point selection inside the row, centred on it: column x - 3, 7
    // px wide.
    if (m_nSelX1 == m_nSelX2 && m_nSelX1 != -1 && m_bActive && m_nSelX1 >= 0 && m_nSelX1 < m_nWidth)
        m_imlMarker.Draw(CDC::FromHandle(m_hMemDC), 0, CPoint(m_nSelX1 - MARKER_HALF, 0),
                         ILD_TRANSPARENT);
}

BOOL CQVTMOSWave::MarkerHitTest(CPoint& pt) {
    if (m_nSelX1 != m_nSelX2 || m_nSelX1 == -1 || !m_bActive)
        return FALSE;
    // The hit box spans 3 px left of the point and 2 px right of it, over the marker's height.
    return pt.x >= m_nSelX1 - MARKER_HALF && pt.x < m_nSelX1 + MARKER_HALF && pt.y >= 0 &&
           pt.y < MARKER_HEIGHT;
}

int CQVTMOSWave::ReportMarker(UINT nCode, CPoint& pt) {
    // A drag outside the row is clamped to its edge. At 48000 samples over 800 px, x = 400 gives
    // start + 24000.
    const int x = std::clamp<int>(pt.x, m_rcClient.left, m_rcClient.right);
    DWORD sample = m_nDrawStart;
    if (m_nWidth > 0)
        sample += (DWORD)((int64_t)m_nDrawRange * x / m_nWidth);
    // The frame receives milliseconds, not samples, as the first event value.
    return m_pFrame->OnEvent(nCode, (long)SamplesToMs(m_pWave, sample), 0, 0);
}

void CQVTMOSWave::OnLButtonDown(UINT nFlags, CPoint point) {
    m_pFrame->OnEvent(TMEV_INTERACTION_BEGIN, 0, 0, 0);
    m_pFrame->OnEvent(TMEV_WAVE_PRESS, 0, 0, 0);
    // A press on the marker captures the mouse so moves and the release still arrive outside the
    // row.
    if (MarkerHitTest(point)) {
        m_bDragging = TRUE;
        SetCapture();
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    m_bDragging = FALSE;
    CQVTMTrackBase::OnLButtonDown(nFlags, point);
}

void CQVTMOSWave::OnMouseMove(UINT nFlags, CPoint point) {
    // The arrow is set on each move, over or off the marker.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (m_bDragging) {
        ReportMarker(TMEV_WAVE_MARKER_DRAG, point);
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    CQVTMTrackBase::OnMouseMove(nFlags, point);
}

void CQVTMOSWave::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bDragging) {
        ReportMarker(TMEV_WAVE_MARKER_DROP, point);
        m_bDragging = FALSE;
    }
    CQVTMTrackBase::OnLButtonUp(nFlags, point);
}
