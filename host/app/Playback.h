#pragma once

// Playback of the document: the play line follows a steady clock from where it started, and the
// sound, where a sound server takes it, plays alongside on its own thread. The control is
// driven from the caller's thread only.

#include "SoundOutput.h"

#include "frame/QVTMFrame.h"
#include "host/document/ProjectClip.h"

#include <functional>

class CPlayback {
public:
    // Milliseconds of a clock that never goes back.
    using Clock = std::function<ULONGLONG()>;
    explicit CPlayback(Clock clock) : m_clock(std::move(clock)) {}

    // From fromMs to the end of the audio, or from the start when fromMs is at the end. False
    // without audio.
    bool Start(CQVTMFrame& frame, CProjectClip& clip, int fromMs);
    // Moves the play line to where the clock says; false once the end is passed, and playback
    // has then stopped.
    bool Tick(CQVTMFrame& frame);
    void Stop(CQVTMFrame& frame);
    bool Playing() const { return m_playing; }
    int PositionMs() const { return m_positionMs; }

private:
    Clock m_clock;
    CSoundOutput m_sound;
    bool m_playing = false;
    ULONGLONG m_startTick = 0;
    int m_startMs = 0;
    int m_endMs = 0;
    int m_positionMs = 0;
};
