#pragma once

// The audio row: a min/max waveform per pixel column, white inside the selection, and the caret
// marker that drags the play point.

#include "QVTMTrackBase.h"

class QV_EXPORT CQVTMOSWave : public CQVTMTrackBase {
public:
    ~CQVTMOSWave() override;

    void DrawTrack() override;
    void DrawCursor() override;
    BOOL InitResources() override;

    // The sample frame's channels averaged on the signed 16-bit scale; 0 past the end, without
    // data, or for a bit depth the row does not read.
    short GetSampleValue(DWORD dwSample);
    // The caret marker of an active point selection lies under the point.
    BOOL MarkerHitTest(CPoint& pt);
    // Raises nCode with the time under the point's x (clamped to the row) in ms.
    int ReportMarker(UINT nCode, CPoint& pt);

    // Length of the bound audio in samples, and the audio record.
    DWORD m_nWaveSamples = 0;
    _QVDOMemWave* m_pWave = nullptr;
    CImageList m_imlMarker;
    CBitmap* m_pLineBitmap = nullptr;
    CBitmap* m_pSelLineBitmap = nullptr;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    void DrawWaveform(CDC* pDC, const void* pData);
    void DrawBottomLine(CDC* pDC);

    // Made once: the waveform repaints on every scroll and zoom step.
    CPen m_penInside;
    CPen m_penOutside;
    CDC m_dcLine;
};
