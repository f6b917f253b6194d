#include "QVTMOSKeyTrack.h"

void CQVTMOSKeyTrack::DrawTrack() {
    CQVTMTrackBase::DrawTrack();
    m_bRedraw = FALSE;
}
