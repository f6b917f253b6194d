#include "QVTMOSWave.h"

void CQVTMOSWave::DrawTrack() {
    CQVTMTrackBase::DrawTrack();
    m_bRedraw = FALSE;
}
