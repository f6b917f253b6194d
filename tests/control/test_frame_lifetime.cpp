#include "ControlFixture.h"

#include <malloc.h>

namespace {

// One life of a frame as a host gives it: applied, bound to a clip with keys, driven by the
// mouse, the keyboard, the clock, a menu and a file drag, then destroyed.
void OneLife(CProjectClip& clip) {
    qvheadless::Reset();
    CWnd* host = qvheadless::CreateHost(800, 300);
    EventLog log;
    {
        CQVTMFrame frame;
        CRect rc(0, 0, 800, 300);
        frame.ApplyWindow(host, &rc);
        frame.RegistInterface(&log);
        frame.BindData(clip.Record(), FALSE);
        frame.SetOSSelection(200, 900);
        frame.ZoomSel();
        frame.UnZoom();
        for (int y : {18, 60, 120, 155, 215}) {
            qvheadless::ForgetClick();
            qvheadless::MouseDown(qvheadless::Button::Left, 300, y);
            qvheadless::MouseMove(500, y, MK_LBUTTON);
            qvheadless::Advance(300);
            qvheadless::MouseUp(qvheadless::Button::Left, 500, y);
            qvheadless::DoubleClick(qvheadless::Button::Left, 350, y);
            qvheadless::Click(qvheadless::Button::Right, 350, y);
            qvheadless::KeyPress('C', MK_CONTROL);
        }
        qvheadless::DragEnter(300, 60, 0, {CString(L"/nonexistent.mcp")});
        qvheadless::DragOver(400, 60, 0);
        frame.BindData(clip.Record(), TRUE);
        qvheadless::ProcessPending();
    }
    qvheadless::Reset();
}

} // namespace

// Run under LeakSanitizer in the sanitizer build; in the normal build the heap must stop
// growing once the caches are warm.
TEST(FrameLifetime, ManyLivesLeakNothing) {
    CProjectClip clip;
    clip.SynthesizeAudio(8000, 16, 1, 8000 * 2 * 3, Waveform::Tone);
    for (int l = 0; l < KEY_LIST_COUNT; ++l) {
        for (DWORD t = 100; t < 3000; t += 250) {
            _QVDOMEMFloatKeyEdit key{};
            key.dwMask = 255;
            key.dwTime = t;
            key.fValue[3] = 256.0f;
            key.dwLength = 200;
            clip.Keys((KeyList)l).AddKey(&key);
        }
    }
    clip.SetTemplates({{300, 256}});
    for (int i = 0; i < 5; ++i)
        OneLife(clip);
    const size_t warm = mallinfo2().uordblks;
    for (int i = 0; i < 30; ++i)
        OneLife(clip);
    // Slack for the blocks glibc keeps for reuse in its per-thread cache, which mallinfo counts
    // as in use: a few kilobytes, more or fewer as the heap happens to be laid out. A leak of
    // one frame per life is hundreds of kilobytes.
    EXPECT_LE(mallinfo2().uordblks, warm + 16384);
}
