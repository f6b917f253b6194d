// Interaction sequences: the bytes become presses, moves, releases, double clicks, keys, timer
// advances, zoom and selection calls, drags and menu choices, against a host that calls back
// into the frame from inside events and sometimes edits its keys. After every step the frame's
// invariants hold.

#include "FuzzSupport.h"

#include "host/document/ProjectClip.h"
#include "scrollbar/QVTMScroll.h"
#include "tracks/QVTMTrackBase.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <vector>

namespace {

// Limits how many actions one input can run, so short and long inputs finish in bounded time.
constexpr int MAX_STEPS = 48;
// Fixed y positions that Y chooses from, all inside the 300 px frame height.
constexpr int ROW_Y[] = {4, 18, 37, 60, 90, 120, 155, 172, 189, 215, 230, 290};

using Keys = std::array<std::vector<_QVDOMEMFloatKeyEdit>, KEY_LIST_COUNT>;

// One vector per key list, read in list order.
Keys Snapshot(CProjectClip& clip) {
    Keys keys;
    for (int l = 0; l < KEY_LIST_COUNT; ++l)
        keys[(size_t)l] = ReadKeys(clip.Keys((KeyList)l));
    return keys;
}

bool Same(const Keys& a, const Keys& b) {
    for (size_t l = 0; l < a.size(); ++l) {
        if (!SameKeys(a[l], b[l]))
            return false;
    }
    return true;
}

// 8 kHz, 16-bit mono audio: 3000 ms gives 8000 * 2 * 3000 / 1000 = 48000 bytes. Each list's keys
// start 13 ms after the previous list's (list 2 starts at 76) and last half a step.
void Fill(CProjectClip& clip, DWORD ms, DWORD step) {
    clip.SynthesizeAudio(8000, 16, 1, 8000 * 2 * ms / 1000, Waveform::Tone);
    for (int l = 0; l < KEY_LIST_COUNT; ++l) {
        for (DWORD t = 50 + 13 * (DWORD)l; t < ms; t += step) {
            _QVDOMEMFloatKeyEdit key{};
            key.dwMask = 255;
            key.dwTime = t;
            key.fValue[0] = (float)(t % 7);
            key.fValue[2] = (float)(t % 3);
            key.fValue[3] = 256.0f;
            key.dwLength = step / 2;
            clip.Keys((KeyList)l).AddKey(&key);
        }
    }
    // Two named clips and three templates, so both clips offer a clip name list.
    clip.SetTemplates({{200, 256}, {0, 0}, {900, -256}});
    clip.ClipNames().Add(L"walk");
    clip.ClipNames().Add(L"run");
}

// The host: records nothing, answers from the bytes, and calls back once per event.
class Host : public CQVTMEventInterface {
public:
    Host(FuzzedDataProvider& in, CQVTMFrame& frame, CProjectClip (&clips)[2])
        : m_in(in), m_frame(frame), m_clips(clips) {
        // The starting keys of both clips; only EditKeys changes them later.
        for (int c = 0; c < 2; ++c)
            expected[c] = Snapshot(clips[c]);
    }

    int OnTimelineEvent(UINT nCode, long lArg1, DWORD, long) override {
        // A callback made while the host is already calling into the frame returns 1 without using
        // any bytes, so the host re-enters the frame at most one level deep.
        if (m_depth > 0 || m_in.remaining_bytes() == 0)
            return 1;
        ++m_depth;
        // Choices 6 and 7 do nothing and only pick the return value.
        switch (m_in.ConsumeIntegralInRange(0, 7)) {
        case 0:
            m_frame.UpdateTimeLine(nCode, (UINT)lArg1, 0);
            break;
        case 1:
            m_frame.UpdateTimeLine(TMUPDATE_REBUILD + m_in.ConsumeIntegralInRange(0, 2), 0, 0);
            break;
        case 2:
            Bind(m_in.ConsumeIntegralInRange(0, 1), m_in.ConsumeBool());
            break;
        case 3:
            m_frame.SetOSSelection(m_in.ConsumeIntegralInRange(-10, 6000),
                                   m_in.ConsumeIntegralInRange(-10, 6000));
            break;
        case 4:
            m_frame.OnSelectTrackItems(m_in.ConsumeIntegralInRange(-1, 10),
                                       m_in.ConsumeIntegralInRange(-1, 40),
                                       m_in.ConsumeIntegralInRange(-1, 40));
            break;
        case 5:
            EditKeys();
            break;
        default:
            break;
        }
        --m_depth;
        // The event's result also comes from the bytes, so the frame sees both answers.
        return m_in.ConsumeIntegralInRange(0, 1);
    }
    BOOL CanApplyClip() override { return m_in.ConsumeBool(); }
    void GetClipNameList(CStringArray* pList) override { pList->Copy(Bound().ClipNames()); }

    void Bind(int clip, BOOL keep) {
        // Set before BindData, so callbacks made from inside the bind already see the new clip
        // through Bound.
        m_bound = clip;
        m_frame.BindData(m_clips[clip].Record(), keep);
    }
    CProjectClip& Bound() { return m_clips[m_bound]; }

    Keys expected[2];

private:
    // What a host does on a drop or a delete: changes its own keys, then tells the frame.
    void EditKeys() {
        // Key lists 0 to 8 of the bound clip.
        CQVDOMemKey& keys = Bound().Keys((KeyList)m_in.ConsumeIntegralInRange(0, 8));
        if (m_in.ConsumeBool()) {
            // Deletes whatever FindKey returns for the first key from time 0.
            keys.DeleteKey(keys.FindKey(0, QVDOMEM_FIND_FIRST));
        } else {
            _QVDOMEMFloatKeyEdit key{};
            key.dwMask = 255;
            key.dwTime = m_in.ConsumeIntegralInRange<DWORD>(0, 6000);
            key.dwLength = 300;
            keys.AddKey(&key);
        }
        // The expected keys are updated before the frame is told, so any key change that does not
        // come from the host fails the check.
        expected[m_bound] = Snapshot(Bound());
        m_frame.UpdateTimeLine(TMUPDATE_REBUILD, 0, 0);
    }

    FuzzedDataProvider& m_in;
    CQVTMFrame& m_frame;
    CProjectClip (&m_clips)[2];
    int m_depth = 0;
    int m_bound = 0;
};

// Rows a selection covers together: one row, every row (from the wave row) or every row but
// the wave and viseme rows (from the motion clip row).
bool IsSelectionGroup(const bool (&active)[10]) {
    // Mirrors the frame's grouping: zero or one active row, or all ten rows, are always allowed;
    // any other set must be exactly every row except wave and viseme.
    int count = 0;
    for (bool a : active)
        count += a;
    if (count <= 1 || count == 10)
        return true;
    for (int t = 0; t < 10; ++t) {
        if (active[t] != (t != TRACK_WAVE && t != TRACK_VISEME))
            return false;
    }
    return true;
}

// After each step: item states are in range, every row's window lies inside the clip, all active
// rows share one selection, the active rows form a group, and neither clip's keys changed
// unexpectedly.
void CheckInvariants(CQVTMFrame& frame, CProjectClip (&clips)[2], const Host& host) {
    bool active[10] = {};
    const CQVTMTrackBase* first = nullptr;
    for (int t = 0; t < 10; ++t) {
        const CQVTMTrackBase* row = frame.GetTrack(t);
        for (int i = 0; i < row->m_arrItems.GetSize(); ++i) {
            const int state = row->m_arrItems[i].nState;
            QV_FUZZ_CHECK(state >= ITEM_HIDDEN && state <= ITEM_SELECTED);
        }
        QV_FUZZ_CHECK(row->m_nStartSample <= row->m_nEndSample);
        QV_FUZZ_CHECK(row->m_nEndSample <= frame.m_dwSampleCount);
        active[t] = row->m_bActive;
        if (!row->m_bActive)
            continue;
        if (first)
            QV_FUZZ_CHECK(row->m_nSelStart == first->m_nSelStart &&
                          row->m_nSelEnd == first->m_nSelEnd);
        first = row;
    }
    QV_FUZZ_CHECK(IsSelectionGroup(active));
    for (int c = 0; c < 2; ++c)
        QV_FUZZ_CHECK(Same(Snapshot(clips[c]), host.expected[c]));
}

int X(FuzzedDataProvider& in) {
    // Half of the values are anywhere within 60 px beyond either side of the frame; the other half
    // fall on a 44 px grid from 120 up to 120 + 20 * 44 = 1000.
    return in.ConsumeBool() ? in.ConsumeIntegralInRange(-60, qvfuzz::FRAME_WIDTH + 60)
                            : 120 + in.ConsumeIntegralInRange(0, 20) * 44;
}

int Y(FuzzedDataProvider& in) {
    return ROW_Y[in.ConsumeIntegralInRange<size_t>(0, std::size(ROW_Y) - 1)];
}

UINT Mods(FuzzedDataProvider& in) {
    // Three of the six entries have no modifiers, so plain clicks come up half of the time.
    static const UINT mods[] = {0, 0, 0, MK_CONTROL, MK_SHIFT, MK_CONTROL | MK_SHIFT};
    return mods[in.ConsumeIntegralInRange<size_t>(0, std::size(mods) - 1)];
}

qvheadless::Button AnyButton(FuzzedDataProvider& in) {
    return in.ConsumeBool() ? qvheadless::Button::Left : qvheadless::Button::Right;
}

void Step(FuzzedDataProvider& in, CQVTMFrame& frame, Host& host) {
    using namespace qvheadless;
    static const UINT keys[] = {VK_DELETE, 'C', 'X', 'V', VK_LEFT, VK_RIGHT, VK_ESCAPE, VK_SPACE};
    // Fourteen kinds of action; 13 only flushes pending messages.
    switch (in.ConsumeIntegralInRange(0, 13)) {
    case 0:
        MouseDown(AnyButton(in), X(in), Y(in), Mods(in));
        break;
    case 1:
        MouseMove(X(in), Y(in), in.ConsumeBool() ? MK_LBUTTON : 0);
        break;
    case 2:
        MouseUp(AnyButton(in), X(in), Y(in), Mods(in));
        break;
    case 3:
        DoubleClick(Button::Left, X(in), Y(in), Mods(in));
        break;
    case 4:
        KeyPress(keys[in.ConsumeIntegralInRange<size_t>(0, std::size(keys) - 1)], Mods(in));
        break;
    case 5:
        Advance(in.ConsumeIntegralInRange(0, 1200));
        break;
    case 6: {
        // The press, the moves and the release share one y, so the drag stays on a single row
        // while time advances between moves.
        const int y = Y(in);
        ForgetClick();
        MouseDown(Button::Left, X(in), y, Mods(in));
        for (int n = in.ConsumeIntegralInRange(1, 4); n > 0; --n) {
            MouseMove(X(in), y, MK_LBUTTON | Mods(in));
            Advance(in.ConsumeIntegralInRange(0, 400));
        }
        MouseUp(Button::Left, X(in), y, Mods(in));
        break;
    }
    case 7:
        switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0:
            frame.ZoomIn();
            break;
        case 1:
            frame.ZoomOut();
            break;
        case 2:
            frame.UnZoom();
            break;
        case 3:
            frame.ZoomSel();
            break;
        default:
            frame.ZoomSel(in.ConsumeIntegralInRange(-10, 6000),
                          in.ConsumeIntegralInRange(-10, 6000));
            break;
        }
        break;
    case 8:
        frame.SetOSSelection(in.ConsumeIntegralInRange(-10, 6000),
                             in.ConsumeIntegralInRange(-10, 6000));
        break;
    case 9:
        frame.OnSelectTrackItems(in.ConsumeIntegralInRange(-1, 10),
                                 in.ConsumeIntegralInRange(-1, 40),
                                 in.ConsumeIntegralInRange(-1, 40));
        break;
    case 10:
        // Sometimes picks the menu answer before the right click that opens a menu.
        if (in.ConsumeBool())
            ChooseNextMenu(in.ConsumeIntegralInRange(0, 16));
        Click(Button::Right, X(in), Y(in), Mods(in));
        break;
    case 11:
        host.Bind(in.ConsumeIntegralInRange(0, 1), in.ConsumeBool());
        break;
    case 12:
        frame.SetPlayPosition(in.ConsumeIntegralInRange(-10, 6000));
        break;
    default:
        ProcessPending();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    CProjectClip clips[2];
    // The two clips differ in length and key spacing, so rebinding changes the range and the
    // items.
    Fill(clips[0], 3000, 170);
    Fill(clips[1], 5000, 410);

    auto frame = qvfuzz::NewFrame();
    Host host(in, *frame, clips);
    // The host is registered before the first bind, so events raised by binding already reach it.
    frame->RegistInterface(&host);
    host.Bind(0, FALSE);
    for (int step = 0; step < MAX_STEPS && in.remaining_bytes() > 0; ++step) {
        Step(in, *frame, host);
        CheckInvariants(*frame, clips, host);
    }

    // The frame is destroyed before the headless reset, as NewFrame requires.
    frame.reset();
    qvheadless::Reset();
    return 0;
}
