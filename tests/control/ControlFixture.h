/*
 * Test scaffolding for the timeline control. ControlTest builds a CQVTMFrame inside a headless
 * host window and fills a CProjectClip with synthesized audio, then binds the clip's record.
 * EventLog stands in for the host interface and keeps each raised event for later comparison.
 * CreateFrame has to run before BindAudio. Every setup step ends with qvheadless::ProcessPending,
 * so queued window messages are handled before a test reads any state. Tests register the log
 * themselves through RegistInterface.
 */
#pragma once

// A frame on a headless host window, with a clip the test fills.

#include "frame/QVTMFrame.h"
#include "host/document/ProjectClip.h"
#include "scrollbar/QVTMScroll.h"
#include "tracks/QVTMOSWave.h"

#include "qvplatform/headless.h"
#include "qvplatform/module.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A pixel of a picture of the control's resources.
inline COLORREF BitmapPixel(UINT id, int x, int y) {
    // The bitmap is loaded fresh from the resource module, read through a memory DC and released
    // again, so each call pays for a load but leaves no GDI object behind.
    HBITMAP bmp = LoadBitmap(AfxFindResourceHandle(id, RT_BITMAP), id);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
    return c;
}

// Lets gtest print CString values as quoted UTF-8 in failure messages.
inline void PrintTo(const CString& s, std::ostream* os) {
    *os << '"' << s.Utf8() << '"';
}

// Records every event the control raises.
class EventLog : public CQVTMEventInterface {
public:
    struct Event {
        UINT code;
        long a1;
        DWORD a2;
        long a3;
        bool operator==(const Event&) const = default;
    };
    // Each event is kept in arrival order and answered with 1.
    int OnTimelineEvent(UINT nCode, long lArg1, DWORD dwArg2, long lArg3) override {
        events.push_back({nCode, lArg1, dwArg2, lArg3});
        return 1;
    }
    BOOL CanApplyClip() override { return canApply; }
    void GetClipNameList(CStringArray* pList) override { pList->Copy(names); }

    std::vector<Event> events;
    BOOL canApply = FALSE;
    CStringArray names;
};

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override { CreateFrame(1000, 300); }
    void TearDown() override {
        frame.reset();
        qvheadless::Reset();
    }

    void CreateFrame(int width, int height) {
        // The old frame is destroyed before the headless state is reset, so its window never
        // outlives the host it was created on.
        frame.reset();
        qvheadless::Reset();
        host = qvheadless::CreateHost(width, height);
        frame = std::make_unique<CQVTMFrame>();
        CRect rc(0, 0, width, height);
        frame->ApplyWindow(host, &rc);
        qvheadless::ProcessPending();
    }

    // 16-bit mono audio of ms milliseconds at 44.1 kHz, bound.
    void BindAudio(DWORD ms, DWORD rate = 44100, WORD bits = 16, WORD channels = 1,
                   BOOL keep = FALSE) {
        // The byte count is frames times bytes per frame. For example, 5000 ms at 44100 Hz, 16-bit
        // mono gives 220500 frames and 441000 bytes. The product is taken in 64 bits before
        // dividing by 1000, so long clips do not overflow.
        clip.SynthesizeAudio(rate, bits, channels,
                             (DWORD)((uint64_t)rate * ms / 1000) * (bits / 8) * channels,
                             Waveform::Tone);
        frame->BindData(clip.Record(), keep);
        qvheadless::ProcessPending();
    }

    CQVTMTrackBase* Track(int t) { return frame->GetTrack(t); }
    CQVTMScroll* Bar() { return frame->GetScroll(); }
    CRect WindowRect(CWnd* w) {
        CRect rc;
        w->GetWindowRect(&rc);
        return rc;
    }

    CWnd* host = nullptr;
    std::unique_ptr<CQVTMFrame> frame;
    CProjectClip clip;
    EventLog log;
};
