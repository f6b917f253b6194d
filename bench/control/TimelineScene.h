#pragma once

// The timeline the budgets are measured on: every row visible over a long stereo clip, each key
// row full of keys and the block rows full of blocks, all generated from fixed seeds. The
// pixel-for-pixel test draws a small one of the same kind.

#include "frame/QVTMEvents.h"
#include "frame/QVTMFrame.h"
#include "host/document/ProjectClip.h"

#include "qvplatform/headless.h"

#include <memory>

struct SceneSize {
    int width = 1920; // of the frame, header included
    DWORD seconds = 600;
    int keysPerRow = 2000;
    int expressionKeys = 1000;
    int visemes = 500;
    int motionClips = 500;
    int effectsPerComicRow = 500;
};

// The host side: names the motion clips, and answers a step of dragging keys as a host does, by
// moving them in its data and telling the control to update.
class SceneHost : public CQVTMEventInterface {
public:
    explicit SceneHost(CProjectClip& clip) : m_clip(clip) {}

    int OnTimelineEvent(UINT nCode, long lArg1, DWORD, long) override {
        if (nCode != TMEV_CAMERA_MOVE_DRAG || !frame || dragKey < 0)
            return 0;
        CQVDOMemKey& keys = m_clip.Keys(KeyList::Camera);
        _QVDOMEMFloatKeyEdit key{};
        if (keys.GetKey(dragKey, &key)) {
            key.dwTime = (DWORD)((long)key.dwTime + lArg1);
            keys.SetKey(dragKey, &key);
        }
        frame->UpdateTimeLine(nCode, TRACK_CAMERA, 0);
        return 0;
    }
    BOOL CanApplyClip() override { return FALSE; }
    void GetClipNameList(CStringArray* pList) override { pList->Copy(m_clip.ClipNames()); }

    CQVTMFrame* frame = nullptr;
    // Handle of the camera key a drag moves.
    int dragKey = -1;

private:
    CProjectClip& m_clip;
};

class TimelineScene {
public:
    static constexpr int HEIGHT = 240;

    explicit TimelineScene(const SceneSize& size) : host(clip), m_size(size) {
        qvheadless::Reset();
        CWnd* window = qvheadless::CreateHost(size.width, HEIGHT);
        frame = std::make_unique<CQVTMFrame>();
        CRect rc(0, 0, size.width, HEIGHT);
        frame->ApplyWindow(window, &rc);
        frame->RegistInterface(&host);
        host.frame = frame.get();
        for (int id = TRACKID_VISEME; id <= TRACKID_COMIC_EX; ++id)
            frame->SetTrackVisible(id, TRUE);
        frame->UpdateTrack();

        const DWORD rate = 44100;
        clip.SynthesizeAudio(rate, 16, 2, rate * size.seconds * 4, Waveform::Tone);
        Fill();
        frame->BindData(clip.Record(), FALSE);
        frame->UpdateTimeLine(TMUPDATE_REBUILD, TRACK_WAVE, 0);
        qvheadless::ProcessPending();
    }
    ~TimelineScene() {
        frame.reset();
        qvheadless::Reset();
    }
    TimelineScene(const TimelineScene&) = delete;
    TimelineScene& operator=(const TimelineScene&) = delete;

    // Fills a key list with n keys spread over the clip; value sets the fields a row reads.
    template <class Value> static void Spread(CQVDOMemKey& keys, int n, DWORD ms, Value value) {
        unsigned seed = 12345u + (unsigned)n;
        for (int i = 0; i < n; ++i) {
            seed = seed * 1103515245u + 12345u;
            _QVDOMEMFloatKeyEdit key{};
            key.dwMask = 255;
            const uint64_t slot = (uint64_t)ms * (uint64_t)i / (uint64_t)n;
            key.dwTime = (DWORD)slot + (seed >> 16) % (DWORD)std::max<uint64_t>(1, ms / n / 2);
            value(key, seed >> 8);
            keys.AddKey(&key);
        }
    }

    CProjectClip clip;
    SceneHost host;
    std::unique_ptr<CQVTMFrame> frame;

private:
    void Fill() {
        const DWORD ms = m_size.seconds * 1000;
        for (KeyList list : {KeyList::Head, KeyList::Eyes, KeyList::Shoulder, KeyList::Camera})
            Spread(clip.Keys(list), m_size.keysPerRow, ms,
                   [](_QVDOMEMFloatKeyEdit& k, unsigned r) { k.fValue[2] = (float)(r % 4); });
        Spread(clip.Keys(KeyList::Viseme), m_size.visemes, ms,
               [](_QVDOMEMFloatKeyEdit& k, unsigned r) { k.fValue[2] = (float)(r % 16); });
        Spread(clip.Keys(KeyList::Expression), m_size.expressionKeys, ms,
               [](_QVDOMEMFloatKeyEdit& k, unsigned r) {
                   k.fValue[3] = (float)(r % 256);
                   k.fValue[4] = (float)(r % 57);
               });

        const wchar_t* names[] = {L"walk.clip", L"nod twice.clip", L"a very long clip name.clip"};
        for (int i = 0; i < 3; ++i)
            clip.AddLibraryClip(names[i], MotionClipInfo{});
        // Blocks play a few cycles and are often cut by the next one.
        Spread(clip.Keys(KeyList::Motion), m_size.motionClips, ms,
               [&](_QVDOMEMFloatKeyEdit& k, unsigned r) {
                   k.dwLength = (DWORD)(ms / m_size.motionClips / 3 + r % 400);
                   k.fValue[2] = (float)(1 + r % 3);
                   k.fValue[3] = 256.0f;
                   k.fValue[5] = (float)(r % 3);
               });

        for (WORD duration : {300, 700}) {
            _QVDOMemComicTemplate tmpl{};
            tmpl.wDuration = duration;
            _QVDOMemComicExtInfo ext{};
            ext.nSpeed = QVDOMEM_SPEED_NORMAL;
            clip.Comic().AddTemplate(&tmpl, &ext);
        }
        for (KeyList list : {KeyList::Comic, KeyList::ComicEx})
            Spread(clip.Keys(list), m_size.effectsPerComicRow, ms,
                   [](_QVDOMEMFloatKeyEdit& k, unsigned r) {
                       k.fValue[2] = (float)(r % 2);
                       k.fValue[3] = (float)(1 + r % 2);
                   });
    }

    SceneSize m_size;
};
