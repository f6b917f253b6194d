#pragma once

// The reference host's controller on a frame on a headless window, with a small clip.

#include "frame/QVTMFrame.h"
#include "host/app/TimelineController.h"
#include "tracks/QVTMTrackBase.h"

#include "qvplatform/headless.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <vector>

class HostTest : public ::testing::Test {
protected:
    // 16 kHz mono 16-bit audio: 16 samples per millisecond.
    static constexpr DWORD RATE = 16000;
    static constexpr DWORD PER_MS = RATE / 1000;

    void SetUp() override {
        qvheadless::Reset();
        CWnd* host = qvheadless::CreateHost(1000, 300);
        frame = std::make_unique<CQVTMFrame>();
        CRect rc(0, 0, 1000, 300);
        frame->ApplyWindow(host, &rc);
        clip.SynthesizeAudio(RATE, 16, 1, 3000 * PER_MS * 2, Waveform::Ramp);
        frame->BindData(clip.Record(), FALSE);
        frame->RegistInterface(&host_);
        host_.Attach(frame.get());
        qvheadless::ProcessPending();
    }
    void TearDown() override {
        frame.reset();
        qvheadless::Reset();
    }

    void Key(KeyList list, DWORD time, std::initializer_list<float> values = {}, DWORD length = 0,
             DWORD flags = 0) {
        _QVDOMEMFloatKeyEdit k{};
        k.dwMask = 255;
        k.dwTime = time;
        int i = 0;
        for (float v : values)
            k.fValue[i++] = v;
        k.dwLength = length;
        k.dwFlags = flags;
        clip.Keys(list).AddKey(&k);
    }
    std::vector<DWORD> Times(KeyList list) {
        std::vector<DWORD> out;
        for (const auto& k : ReadKeys(clip.Keys(list)))
            out.push_back(k.dwTime);
        return out;
    }
    _QVDOMEMFloatKeyEdit KeyAt(KeyList list, size_t i) { return ReadKeys(clip.Keys(list)).at(i); }

    // What a row shows, as the rows will: one item per key, in the given states.
    void Items(int track, std::initializer_list<int> states) {
        CQVTMItemArray& items = frame->GetTrack(track)->m_arrItems;
        items.RemoveAll();
        for (int s : states) {
            _QVTMTRACKITEM it{};
            it.nState = s;
            items.Add(it);
        }
    }

    // Items first to last of a row selected through the frame, as a click and a Shift+click
    // leave them, over the items the row builds from the keys as they are now.
    void Select(int track, int first, int last) {
        frame->UpdateTimeLine(TMUPDATE_REBUILD, TRACK_WAVE, 0);
        frame->OnSelectTrackItems(track, first, last);
    }

    void Event(UINT code, long a1, DWORD a2, long a3 = 0) { frame->OnEvent(code, a1, a2, a3); }
    static DWORD Packed(int first, int last) { return (DWORD)first << 16 | (DWORD)last; }

    std::unique_ptr<CQVTMFrame> frame;
    CProjectClip clip;
    CUndoHistory history;
    CTimelineController host_{clip, history};
};
