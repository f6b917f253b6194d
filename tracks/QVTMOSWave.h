#pragma once

#include "QVTMTrackBase.h"

class QV_EXPORT CQVTMOSWave : public CQVTMTrackBase {
public:
    void DrawTrack() override;

    // Length of the bound audio in samples, and the audio record.
    DWORD m_nWaveSamples = 0;
    _QVDOMemWave* m_pWave = nullptr;
};
