#pragma once

// A bound 5-second clip whose rows show the items of keys the test adds, with the host
// registered.

#include "ControlFixture.h"

#include "support/WaveData.h"
#include "tracks/QVTMTrackBase.h"

#include <initializer_list>

class EditingTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        BindAudio(5000);
        frame->RegistInterface(&log);
    }

    DWORD Samples(int ms) { return MsToSamples(clip.Record()->pWave, ms); }

    // Keys at the given times (ms), each lasting lengthMs, and the items the row shows for
    // them.
    void AddKeys(int track, KeyList list, std::initializer_list<int> times, int lengthMs = 0) {
        CQVTMItemArray& items = Track(track)->m_arrItems;
        for (int ms : times) {
            _QVDOMEMFloatKeyEdit key{};
            key.dwMask = 255;
            key.dwTime = (DWORD)ms;
            key.dwLength = (DWORD)lengthMs;
            key.fValue[2] = 1.0f;
            key.fValue[3] = 256.0f;
            clip.Keys(list).AddKey(&key);
            _QVTMTRACKITEM item;
            item.nOrder = items.GetSize();
            item.nState = ITEM_SHOWN;
            item.nStartSample = Samples(ms);
            item.nEndSample = Samples(ms + lengthMs);
            items.Add(item);
        }
    }

    // A range (or a caret) drawn on a row through the frame, without events.
    void SelectRange(int track, int fromMs, int toMs) {
        frame->OnSelectStart(track, Samples(fromMs), TRUE);
        frame->OnSelectEnd(track, Samples(toMs), TRUE);
    }

    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const auto& e : log.events)
            codes.push_back(e.code);
        return codes;
    }
};
