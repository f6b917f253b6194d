#include "ControlFixture.h"

namespace {

// A host that calls back into the frame from inside every event, as a real one may.
class ReentrantHost : public EventLog {
public:
    CQVTMFrame* frame = nullptr;
    CProjectClip* clip = nullptr;
    int depth = 0;

    int OnTimelineEvent(UINT nCode, long lArg1, DWORD dwArg2, long lArg3) override {
        EventLog::OnTimelineEvent(nCode, lArg1, dwArg2, lArg3);
        if (depth > 0)
            return 0;
        ++depth;
        switch (events.size() % 4) {
        case 0:
            frame->UpdateTimeLine(nCode, (UINT)(nCode % 10), 0);
            break;
        case 1:
            frame->UpdateTimeLine(TMUPDATE_REBUILD, 0, 0);
            break;
        case 2:
            frame->SetPlayPosition((int)(events.size() * 37 % 3000));
            frame->WaitForUpdate(FALSE);
            break;
        default:
            frame->BindData(clip->Record(), TRUE);
            frame->UpdateTimeLine(TMUPDATE_SELECT_NEW, 0, 0);
            break;
        }
        --depth;
        return 0;
    }
};

constexpr int ROW_Y[10] = {18, 120, 215, 155, 172, 189, 37, 230, 60, 90};

} // namespace

TEST_F(ControlTest, HostCallingBackFromEveryEventIsSafe) {
    for (KeyList list :
         {KeyList::Head, KeyList::Eyes, KeyList::Shoulder, KeyList::Camera, KeyList::Viseme,
          KeyList::Expression, KeyList::Motion, KeyList::Comic, KeyList::ComicEx}) {
        for (DWORD t = 100; t < 3000; t += 170) {
            _QVDOMEMFloatKeyEdit key{};
            key.dwMask = 255;
            key.dwTime = t;
            key.fValue[0] = (float)(t % 16);
            key.fValue[1] = 128;
            key.dwLength = 300;
            clip.Keys(list).AddKey(&key);
        }
    }
    _QVDOMemComicTemplate tmpl{};
    tmpl.wDuration = 250;
    _QVDOMemComicExtInfo ext{};
    ext.nSpeed = 256;
    clip.Comic().AddTemplate(&tmpl, &ext);
    const int headKeys = clip.Keys(KeyList::Head).GetKeyCount();
    ReentrantHost host;
    host.frame = frame.get();
    host.clip = &clip;
    BindAudio(3000);
    frame->RegistInterface(&host);

    for (int t = 0; t < 10; ++t) {
        const int y = ROW_Y[t];
        for (int x : {150, 300, 460}) {
            qvheadless::ForgetClick();
            qvheadless::MouseDown(qvheadless::Button::Left, x, y);
            qvheadless::MouseMove(x + 40, y, MK_LBUTTON);
            qvheadless::MouseMove(x - 400, y, MK_LBUTTON);
            qvheadless::Advance(350);
            qvheadless::MouseMove(x + 900, y, MK_LBUTTON | MK_CONTROL);
            qvheadless::Advance(350);
            qvheadless::MouseUp(qvheadless::Button::Left, x + 900, y);
            qvheadless::DoubleClick(qvheadless::Button::Left, x, y);
            qvheadless::Click(qvheadless::Button::Left, x + 5, y, MK_SHIFT);
            qvheadless::Click(qvheadless::Button::Right, x, y);
            qvheadless::KeyPress(VK_DELETE);
            qvheadless::KeyPress('C', MK_CONTROL);
            qvheadless::KeyPress('X', MK_CONTROL);
            qvheadless::KeyPress('V', MK_CONTROL);
            qvheadless::ProcessPending();
        }
    }
    EXPECT_FALSE(host.events.empty());
    for (int t = 0; t < 10; ++t) {
        const CQVTMItemArray& items = Track(t)->m_arrItems;
        for (int i = 0; i < items.GetSize(); ++i)
            EXPECT_TRUE(items[i].nState >= 0 && items[i].nState <= 2);
    }
    // The control never edits the project itself.
    EXPECT_EQ(clip.Keys(KeyList::Head).GetKeyCount(), headKeys);
}
