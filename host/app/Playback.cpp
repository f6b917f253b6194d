/*
 * Runs one playback session at a time. Start stops any earlier session, keeps the start inside the
 * audio, moves the control's play line there and starts the sound from the same point. Tick works
 * out the position from the clock's elapsed time and stops at the end. Stop silences the sound and
 * clears the play line.
 */
#include "Playback.h"

#include "host/document/ClipEdits.h"

bool CPlayback::Start(CQVTMFrame& frame, CProjectClip& clip, int fromMs) {
    Stop(frame);
    const int end = (int)DurationMs(clip);
    const WAVEFORMATEX& format = clip.Format();
    if (end <= 0 || format.nBlockAlign == 0)
        return false;
    m_startMs = fromMs >= 0 && fromMs < end ? fromMs : 0;
    m_endMs = end;
    m_positionMs = m_startMs;
    frame.CopyGraph(1);
    if (!frame.SetPlayPosition(m_startMs))
        return false;
    // The offset is in whole sample frames: 1500 ms at 44100 Hz with 4-byte blocks is 66150
    // frames, which is byte 264600.
    const size_t offset =
        (size_t)((uint64_t)m_startMs * format.nSamplesPerSec / 1000) * format.nBlockAlign;
    m_sound.Play(clip.SharedAudio(), format, offset);
    m_startTick = m_clock();
    m_playing = true;
    return true;
}

bool CPlayback::Tick(CQVTMFrame& frame) {
    if (!m_playing)
        return false;
    const ULONGLONG elapsed = m_clock() - m_startTick;
    if (elapsed >= (ULONGLONG)(m_endMs - m_startMs)) {
        Stop(frame);
        return false;
    }
    m_positionMs = m_startMs + (int)elapsed;
    frame.SetPlayPosition(m_positionMs);
    return true;
}

void CPlayback::Stop(CQVTMFrame& frame) {
    m_sound.Stop();
    if (!m_playing)
        return;
    m_playing = false;
    frame.SetPlayPosition(-1);
    frame.WaitForUpdate(FALSE);
}
