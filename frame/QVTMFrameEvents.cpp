/*
 * Holds the frame's gate on editing and its event relay to the host. OnEvent drops everything
 * while IsEditable is false, adjusts the selection for marker events, filters comic row switches,
 * and forwards the rest to the interface set by RegistInterface.
 */
#include "QVTMFrame.h"

#include "support/WaveData.h"
#include "tracks/QVTMTrackBase.h"

bool CQVTMFrame::IsEditable() const {
    // Audio shorter than 10 ms counts as not editable, which disables every CanDo check and
    // OnEvent.
    return HasAudio() && GetDurationMs(m_pClip->pWave) >= 10.0f;
}

void CQVTMFrame::RegistInterface(CQVTMEventInterface* pInterface) {
    m_pEventInterface = pInterface;
}

int CQVTMFrame::OnEvent(UINT nCode, long lArg1, DWORD dwArg2, long lArg3) {
    if (!IsEditable())
        return 0;
    if (nCode == TMEV_WAVE_MARKER_DRAG || nCode == TMEV_WAVE_MARKER_DROP)
        SetOSSelection((int)lArg1, (int)lArg1);
    // Switching between the comic rows only goes ahead when the other comic row is visible.
    if (nCode == TMEV_COMIC_SWITCH_TRACK) {
        if (lArg1 == TRACK_COMIC && !m_pTrack[TRACK_COMIC_EX]->m_bVisible)
            return 0;
        if (lArg1 == TRACK_COMIC_EX && !m_pTrack[TRACK_COMIC]->m_bVisible)
            return 0;
    }
    // With no registered interface the event is dropped silently; the result is 0 either way, so
    // callers cannot tell.
    if (m_pEventInterface)
        m_pEventInterface->OnTimelineEvent(nCode, lArg1, dwArg2, lArg3);
    return 0;
}

void CQVTMFrame::GetClipNameList(CStringArray* pList) {
    if (m_pEventInterface && pList)
        m_pEventInterface->GetClipNameList(pList);
}
