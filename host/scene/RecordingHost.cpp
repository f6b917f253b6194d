#include "RecordingHost.h"

int CRecordingHost::OnTimelineEvent(UINT nCode, long lArg1, DWORD dwArg2, long lArg3) {
    m_out << "event " << nCode << ' ' << lArg1 << ' ' << dwArg2 << ' ';
    // These two carry the dropped file's path by address in their last argument.
    if ((nCode == TMEV_DROP_MOTION_CLIP || nCode == TMEV_DROP_QVS) && lArg3 != 0)
        m_out << '"' << CString(reinterpret_cast<LPCWSTR>(lArg3)).Utf8() << '"';
    else
        m_out << lArg3;
    m_out << '\n';
    if (m_pApply)
        m_pApply->OnTimelineEvent(nCode, lArg1, dwArg2, lArg3);
    return 0;
}

void CRecordingHost::GetClipNameList(CStringArray* pList) {
    if (pList)
        pList->Copy(m_clip.ClipNames());
}
