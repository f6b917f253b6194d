/*
 * Paints only the shared row background, then clears the redraw flag.
 */
#include "QVTMOSViseme.h"

void CQVTMOSViseme::DrawTrack() {
    CQVTMTrackBase::DrawTrack();
    m_bRedraw = FALSE;
}
