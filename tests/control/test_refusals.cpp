#include "ControlFixture.h"

#include <climits>
#include <functional>

namespace {

// One exported operation and what it must answer when refused; void operations answer 0.
struct Call {
    const char* name;
    std::function<long(CQVTMFrame&)> run;
    long refusal;
};

long Void(const std::function<void()>& fn) {
    fn();
    return 0;
}

// Every operation a host or a row may call, with arguments that are in range for a bound
// frame. Without rows or without audio each is refused.
std::vector<Call> EveryOperation() {
    static CRect rc(0, 0, 500, 200);
    static _QVDOMEMFloatKeyEdit key{};
    static CPoint pt(130, 200);
    int a = 0, b = 0;
    DWORD d = 0;
    return {
        {"OnResize", [](CQVTMFrame& f) { return Void([&] { f.OnResize(rc); }); }, 0},
        {"SetTrackVisible", [](CQVTMFrame& f) { return Void([&] { f.SetTrackVisible(1, 0); }); },
         0},
        {"UpdateTrack", [](CQVTMFrame& f) { return Void([&] { f.UpdateTrack(); }); }, 0},
        {"SetWndFocus", [](CQVTMFrame& f) { return Void([&] { f.SetWndFocus(); }); }, 0},
        {"WaitForUpdate", [](CQVTMFrame& f) { return Void([&] { f.WaitForUpdate(FALSE); }); }, 0},
        {"UpdateTimeLine",
         [](CQVTMFrame& f) { return Void([&] { f.UpdateTimeLine(TMUPDATE_REBUILD, 0, 0); }); }, 0},
        {"GetPageRange", [=](CQVTMFrame& f) mutable { return (long)f.GetPageRange(a, b); }, FALSE},
        {"GetActiveTrack", [](CQVTMFrame& f) { return (long)f.GetActiveTrack(); }, -1},
        {"GetActiveAnimationTrack", [](CQVTMFrame& f) { return (long)f.GetActiveAnimationTrack(); },
         -1},
        {"ZoomIn", [](CQVTMFrame& f) { return Void([&] { f.ZoomIn(); }); }, 0},
        {"ZoomOut", [](CQVTMFrame& f) { return Void([&] { f.ZoomOut(); }); }, 0},
        {"UnZoom", [](CQVTMFrame& f) { return Void([&] { f.UnZoom(); }); }, 0},
        {"ZoomSel", [](CQVTMFrame& f) { return Void([&] { f.ZoomSel(); }); }, 0},
        {"ZoomSel(ms)", [](CQVTMFrame& f) { return Void([&] { f.ZoomSel(10, 500); }); }, 0},
        {"CanDoZoomSel", [](CQVTMFrame& f) { return (long)f.CanDoZoomSel(); }, FALSE},
        {"CanDoZoomIn", [](CQVTMFrame& f) { return (long)f.CanDoZoomIn(); }, FALSE},
        {"CanDoZoomOut", [](CQVTMFrame& f) { return (long)f.CanDoZoomOut(); }, FALSE},
        {"CanDoUnZoom", [](CQVTMFrame& f) { return (long)f.CanDoUnZoom(); }, FALSE},
        {"OnSelectStart", [](CQVTMFrame& f) { return Void([&] { f.OnSelectStart(0, 5, FALSE); }); },
         0},
        {"OnSelectEnd", [](CQVTMFrame& f) { return Void([&] { f.OnSelectEnd(0, 9, FALSE); }); }, 0},
        {"OnSelectRelease", [](CQVTMFrame& f) { return Void([&] { f.OnSelectRelease(2, 0); }); },
         0},
        {"OnSelectTrackItems",
         [](CQVTMFrame& f) { return Void([&] { f.OnSelectTrackItems(2, 0, 0); }); }, 0},
        {"OnTrackPosition", [](CQVTMFrame& f) { return Void([&] { f.OnTrackPosition(2, 7); }); },
         0},
        {"OnRelease", [](CQVTMFrame& f) { return Void([&] { f.OnRelease(2); }); }, 0},
        {"GetPlayPosition",
         [=](CQVTMFrame& f) mutable { return Void([&] { f.GetPlayPosition(d); }); }, 0},
        {"SetPlayPosition", [](CQVTMFrame& f) { return (long)f.SetPlayPosition(10); }, FALSE},
        {"SetOverlapPosition", [](CQVTMFrame& f) { return (long)f.SetOverlapPosition(10); }, FALSE},
        {"CopyGraph", [](CQVTMFrame& f) { return Void([&] { f.CopyGraph(0); }); }, 0},
        {"GetOSSelection", [=](CQVTMFrame& f) mutable { return (long)f.GetOSSelection(a, b); },
         FALSE},
        {"SetOSSelection", [](CQVTMFrame& f) { return (long)f.SetOSSelection(1, 2); }, FALSE},
        {"GetTrackSelection",
         [=](CQVTMFrame& f) mutable { return (long)f.GetTrackSelection(2, a, b); }, FALSE},
        {"GetFirstAndLastSelectedItemID",
         [=](CQVTMFrame& f) mutable {
             f.GetFirstAndLastSelectedItemID(2, a, b, nullptr);
             return (long)(a & b);
         },
         -1},
        {"ZOrderBtnHitTest", [](CQVTMFrame& f) { return (long)f.ZOrderBtnHitTest(pt); }, FALSE},
        {"OnEvent", [](CQVTMFrame& f) { return (long)f.OnEvent(TMEV_COPY, 2, 0, 0); }, 0},
        {"CanDoAdd", [](CQVTMFrame& f) { return (long)f.CanDoAdd(2); }, 0},
        {"CanDoCut", [](CQVTMFrame& f) { return (long)f.CanDoCut(); }, 0},
        {"CanDoCopy", [](CQVTMFrame& f) { return (long)f.CanDoCopy(); }, 0},
        {"CanDoPaste", [](CQVTMFrame& f) { return (long)f.CanDoPaste(); }, 0},
        {"CanDoDelete", [](CQVTMFrame& f) { return (long)f.CanDoDelete(); }, 0},
        {"CutTrack", [](CQVTMFrame& f) { return (long)f.CutTrack(2); }, 0},
        {"CopyTrack", [](CQVTMFrame& f) { return (long)f.CopyTrack(2, TRUE); }, 0},
        {"PasteTrack", [](CQVTMFrame& f) { return (long)f.PasteTrack(2); }, 0},
        {"IsOnMotionClip", [](CQVTMFrame& f) { return (long)f.IsOnMotionClip(0, 10); }, FALSE},
        {"GetMotionClipItem",
         [](CQVTMFrame& f) { return (long)(f.GetMotionClipItem() != nullptr); }, 0},
        {"DeleteTrack", [](CQVTMFrame& f) { return Void([&] { f.DeleteTrack(2); }); }, 0},
        {"AddItem", [](CQVTMFrame& f) { return Void([&] { f.AddItem(2); }); }, 0},
        {"GroupTrack", [](CQVTMFrame& f) { return Void([&] { f.GroupTrack(); }); }, 0},
        {"UnGroupTrack", [](CQVTMFrame& f) { return Void([&] { f.UnGroupTrack(); }); }, 0},
        {"AddMotionClip", [](CQVTMFrame& f) { return Void([&] { f.AddMotionClip(); }); }, 0},
        {"ApplyMotionClip", [](CQVTMFrame& f) { return Void([&] { f.ApplyMotionClip(); }); }, 0},
        {"CanDoGroup", [](CQVTMFrame& f) { return (long)f.CanDoGroup(); }, FALSE},
        {"CanDoUnGroup", [](CQVTMFrame& f) { return (long)f.CanDoUnGroup(); }, FALSE},
        {"CanDoAddClip", [](CQVTMFrame& f) { return (long)f.CanDoAddClip(); }, FALSE},
        {"CanDoApplyClip", [](CQVTMFrame& f) { return (long)f.CanDoApplyClip(); }, FALSE},
        {"CanDoProperty", [](CQVTMFrame& f) { return (long)f.CanDoProperty(); }, FALSE},
        {"CanDoProfile", [](CQVTMFrame& f) { return (long)f.CanDoProfile(); }, FALSE},
        {"EditMenu", [](CQVTMFrame& f) { return Void([&] { f.EditMenu(CPoint(300, 100)); }); }, 0},
        {"LoadDragFile",
         [=](CQVTMFrame& f) mutable { return (long)f.LoadDragFile(L"/dev/null", key, a); }, 0},
        {"AddDragClipKey", [](CQVTMFrame& f) { return Void([&] { f.AddDragClipKey(10, key); }); },
         0},
        {"MoveDragClipKey", [](CQVTMFrame& f) { return (long)f.MoveDragClipKey(10); }, 0},
        {"DeleteDragClipKey", [](CQVTMFrame& f) { return Void([&] { f.DeleteDragClipKey(); }); },
         0},
        {"DropMotionClip", [](CQVTMFrame& f) { return Void([&] { f.DropMotionClip(5, 0); }); }, 0},
        {"DropQVS", [](CQVTMFrame& f) { return Void([&] { f.DropQVS(0); }); }, 0},
        {"DiscardDragKey", [](CQVTMFrame& f) { return Void([&] { f.DiscardDragKey(); }); }, 0},
    };
}

} // namespace

TEST_F(ControlTest, EveryOperationIsRefusedBeforeApplyWindowAndBeforeBindData) {
    CProjectClip audio;
    audio.SynthesizeAudio(44100, 16, 1, 44100 * 2, Waveform::Tone);
    CQVTMFrame unapplied;
    unapplied.RegistInterface(&log);
    EXPECT_FALSE(unapplied.BindData(audio.Record(), FALSE));
    frame->RegistInterface(&log);
    for (CQVTMFrame* f : {&unapplied, frame.get()}) {
        for (const Call& call : EveryOperation()) {
            EXPECT_EQ(call.run(*f), call.refusal) << call.name;
            EXPECT_TRUE(log.events.empty()) << call.name;
        }
    }
    // The same frame still works once applied and bound.
    BindAudio(1000);
    EXPECT_TRUE(frame->SetOSSelection(100, 200));
}

TEST_F(ControlTest, OutOfRangeArgumentsAreRefused) {
    BindAudio(1000);
    frame->RegistInterface(&log);
    const DWORD start = Track(0)->m_nStartSample, end = Track(0)->m_nEndSample;
    int a = 7, b = 7;
    for (int track : {-1, 10, 11, 1000}) {
        frame->AddTrack(track, 0);
        frame->OnSelectRelease(track, FALSE);
        frame->OnSelectTrackItems(track, 0, 0);
        frame->OnTrackPosition(track, 5);
        frame->OnRelease(track);
        frame->DeleteTrack((UINT)track);
        frame->AddItem((UINT)track);
        EXPECT_EQ(frame->GetTrack(track), nullptr);
        EXPECT_FALSE(frame->GetTrackSelection((UINT)track, a, b));
        EXPECT_EQ(frame->CanDoAdd((UINT)track), 0);
        EXPECT_EQ(frame->CutTrack((UINT)track), 0);
        EXPECT_EQ(frame->CopyTrack((UINT)track, TRUE), 0);
        EXPECT_EQ(frame->PasteTrack((UINT)track), 0);
        frame->GetFirstAndLastSelectedItemID((UINT)track, a, b, nullptr);
        EXPECT_EQ(a, -1);
        EXPECT_EQ(b, -1);
    }
    frame->AddTrack(0, 10);
    frame->AddTrack(0, -1);
    for (int id : {0, 11, -3})
        frame->SetTrackVisible(id, FALSE);
    EXPECT_FALSE(frame->SetPlayPosition(1001));
    EXPECT_FALSE(frame->SetPlayPosition(INT_MAX));
    frame->ZoomSel(-5, 500);
    frame->ZoomSel(0, 1001);
    EXPECT_EQ(Track(0)->m_nStartSample, start);
    EXPECT_EQ(Track(0)->m_nEndSample, end);
    EXPECT_FALSE(frame->LoadDragFile(nullptr, *std::make_unique<_QVDOMEMFloatKeyEdit>(), a));
    EXPECT_TRUE(log.events.empty());
    for (int t = 0; t < 10; ++t)
        EXPECT_FALSE(Track(t)->m_bActive) << t;
}
