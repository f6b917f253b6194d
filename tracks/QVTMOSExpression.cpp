#include "QVTMOSExpression.h"

void CQVTMOSExpression::DrawTrack() {
    CQVTMTrackBase::DrawTrack();
    m_bRedraw = FALSE;
}
