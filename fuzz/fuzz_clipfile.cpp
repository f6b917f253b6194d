// Clip files dragged onto the frame: the reader on the bytes as a file, then the temporary key
// added, moved and deleted, then the same file dragged across the frame and dropped. The
// project's keys are the same afterwards.

#include "FuzzSupport.h"

#include "host/document/ProjectClip.h"
#include "qvdatalib/QVDOMemKey.h"

#include <vector>

namespace {

std::vector<_QVDOMEMFloatKeyEdit> MotionKeys(CProjectClip& clip) {
    return ReadKeys(clip.Keys(KeyList::Motion));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const qvfuzz::ScratchFile file("drop.mcp");
    const CString path = file.Write(data, size);

    CProjectClip clip;
    clip.SynthesizeAudio(8000, 16, 1, 8000 * 2 * 3, Waveform::Silence);
    for (DWORD t : {0u, 1500u, 2999u}) {
        _QVDOMEMFloatKeyEdit key{};
        key.dwMask = 255;
        key.dwTime = t;
        key.dwLength = 400;
        clip.Keys(KeyList::Motion).AddKey(&key);
    }
    const auto before = MotionKeys(clip);

    auto frame = qvfuzz::NewFrame();
    frame->BindData(clip.Record(), FALSE);

    _QVDOMEMFloatKeyEdit key{};
    int type = DRAG_TYPE_NONE;
    if (frame->LoadDragFile(path, key, type) && type == DRAG_TYPE_MOTION_CLIP) {
        // Inside the row, and far outside it on both sides.
        frame->AddDragClipKey(300, key);
        for (int x : {-100000, 0, 500, 879, 100000})
            frame->MoveDragClipKey(x);
        frame->DeleteDragClipKey();
    }
    QV_FUZZ_CHECK(SameKeys(MotionKeys(clip), before));

    qvheadless::DragEnter(300, 60, 0, {path});
    qvheadless::DragOver(700, 60, 0);
    qvheadless::Drop(700, 60, 0);
    QV_FUZZ_CHECK(SameKeys(MotionKeys(clip), before));

    frame.reset();
    qvheadless::Reset();
    return 0;
}
