#include "AllocationCount.h"
#include "TimelineScene.h"

#include "scrollbar/QVTMScroll.h"
#include "tracks/QVTMTrackBase.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One scene at a time (the headless layer holds one host), kept while benchmarks share a size.
TimelineScene& Scene(const SceneSize& size = SceneSize()) {
    static std::unique_ptr<TimelineScene> scene;
    static SceneSize made;
    auto same = [](const SceneSize& a, const SceneSize& b) {
        return a.width == b.width && a.seconds == b.seconds && a.keysPerRow == b.keysPerRow &&
               a.expressionKeys == b.expressionKeys && a.visemes == b.visemes &&
               a.motionClips == b.motionClips && a.effectsPerComicRow == b.effectsPerComicRow;
    };
    if (!scene || !same(size, made)) {
        scene.reset();
        scene = std::make_unique<TimelineScene>(size);
        made = size;
    }
    // Back to the full view with nothing selected, as built.
    scene->frame->UnZoom();
    scene->frame->SetOSSelection(0, 0);
    qvheadless::ProcessPending();
    return *scene;
}

// Runs step once per iteration and reports the heap allocations each made.
template <class Step> void Measure(benchmark::State& state, Step step) {
    step(); // warm
    const size_t before = AllocationCount();
    for (auto _ : state)
        step();
    state.counters["allocs"] = benchmark::Counter((double)(AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_FullRerender(benchmark::State& state) {
    CQVTMFrame& frame = *Scene().frame;
    Measure(state, [&] {
        frame.WaitForUpdate(FALSE);
        qvheadless::ProcessPending();
    });
}
BENCHMARK(BM_FullRerender)->Unit(benchmark::kMillisecond);

// A one-pixel drag of the thumb over a one-minute view, back and forth.
void BM_ScrollStep(benchmark::State& state) {
    CQVTMFrame& frame = *Scene().frame;
    frame.ZoomSel(60000, 120000);
    qvheadless::ProcessPending();
    CQVTMScroll* bar = frame.GetScroll();
    CRect rc;
    bar->GetWindowRect(&rc);
    const int x = rc.left + bar->m_nThumbX + bar->m_nThumbWidth / 2, y = rc.top + 4;
    qvheadless::MouseDown(qvheadless::Button::Left, x, y);
    int step = 0;
    Measure(state, [&] {
        qvheadless::MouseMove(x + (++step & 1), y, MK_LBUTTON);
        qvheadless::ProcessPending();
    });
    qvheadless::MouseUp(qvheadless::Button::Left, x, y);
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

void BM_PlayFrame(benchmark::State& state) {
    CQVTMFrame& frame = *Scene().frame;
    frame.CopyGraph(0);
    int ms = 0;
    Measure(state, [&] {
        ms = (ms + 40) % 600000;
        frame.SetPlayPosition(ms);
        qvheadless::ProcessPending();
    });
    frame.SetPlayPosition(-1);
    frame.WaitForUpdate(FALSE);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond);

// Dragging one camera key a pixel back and forth; the host moves it and updates the control.
void BM_KeyDragStep(benchmark::State& state) {
    TimelineScene& scene = Scene();
    CQVTMFrame& frame = *scene.frame;
    CQVTMTrackBase* row = frame.GetTrack(TRACK_CAMERA);
    CQVDOMemKey& keys = scene.clip.Keys(KeyList::Camera);
    // A key in the middle that no motion clip covers, so the press picks it up.
    int index = row->m_arrItems.GetSize() / 2, handle = keys.FindKey(0, QVDOMEM_FIND_FIRST);
    for (int i = 0; i < index; ++i)
        handle = keys.NextKey(handle);
    while (index < row->m_arrItems.GetSize() &&
           frame.IsOnMotionClip(row->m_arrItems[index].nStartSample,
                                row->m_arrItems[index].nStartSample)) {
        ++index;
        handle = keys.NextKey(handle);
    }
    if (index >= row->m_arrItems.GetSize()) {
        state.SkipWithError("every key lies under a motion clip");
        return;
    }
    frame.OnSelectTrackItems(TRACK_CAMERA, index, index);
    scene.host.dragKey = handle;
    CRect rc;
    row->GetWindowRect(&rc);
    const int x = rc.left + row->m_arrItems[index].nX, y = rc.top + 8;
    qvheadless::ForgetClick();
    qvheadless::MouseDown(qvheadless::Button::Left, x, y);
    int step = 0;
    Measure(state, [&] {
        qvheadless::MouseMove(x + (++step & 1), y, MK_LBUTTON);
        qvheadless::ProcessPending();
    });
    scene.host.dragKey = -1;
    qvheadless::MouseUp(qvheadless::Button::Left, x, y);
}
BENCHMARK(BM_KeyDragStep)->Unit(benchmark::kMillisecond);

// The rebuild of one row's items with n items in every row; reported per item too.
void BM_RowRebuild(benchmark::State& state) {
    const int track = (int)state.range(0), n = (int)state.range(1);
    SceneSize size;
    size.keysPerRow = size.expressionKeys = size.visemes = n;
    size.motionClips = size.effectsPerComicRow = n;
    CQVTMTrackBase* row = Scene(size).frame->GetTrack(track);
    for (auto _ : state)
        row->UpdateItems(0);
    if (row->m_arrItems.GetSize() != n)
        state.SkipWithError("the row lost items");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RowRebuild)
    ->ArgNames({"row", "items"})
    ->ArgsProduct({{TRACK_MOTION_CLIP, TRACK_HEAD, TRACK_EYES, TRACK_SHOULDER, TRACK_CAMERA,
                    TRACK_VISEME, TRACK_EXPRESSION, TRACK_COMIC, TRACK_COMIC_EX},
                   {1000, 10000, 100000}})
    ->Unit(benchmark::kMicrosecond);

// The wave row's render and present alone, at the full view (arg 0) and the narrowest zoom.
void BM_WaveRepaint(benchmark::State& state) {
    CQVTMFrame& frame = *Scene().frame;
    if (state.range(0)) {
        while (frame.CanDoZoomIn())
            frame.ZoomIn();
        qvheadless::ProcessPending();
    }
    CQVTMTrackBase* wave = frame.GetTrack(TRACK_WAVE);
    Measure(state, [&] {
        wave->m_bRedraw = TRUE;
        wave->Invalidate(FALSE);
        wave->UpdateWindow();
    });
}
BENCHMARK(BM_WaveRepaint)->ArgName("narrowest")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
