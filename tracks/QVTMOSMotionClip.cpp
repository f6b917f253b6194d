#include "QVTMOSMotionClip.h"

void CQVTMOSMotionClip::DrawTrack() {
    CQVTMTrackBase::DrawTrack();
    m_bRedraw = FALSE;
}
