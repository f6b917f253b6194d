#include "QVTMOSComicEffect.h"

void CQVTMOSComicEffect::DrawTrack() {
    CQVTMTrackBase::DrawTrack();
    m_bRedraw = FALSE;
}
