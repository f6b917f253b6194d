#pragma once

// A frame with keys in its rows, motion clip spans the test places, and pixel helpers for the
// key pictures.

#include "ControlFixture.h"

#include "qvplatform/module.h"

#include <algorithm>

// The rows ask the frame whether a position lies under a motion clip; here the test decides.
class ClipSpanFrame : public CQVTMFrame {
public:
    int IsOnMotionClip(DWORD dwStart, DWORD dwEnd) override {
        return dwStart >= m_dwClipStart && dwEnd <= m_dwClipEnd;
    }
    // None while the start lies after the end.
    DWORD m_dwClipStart = 1;
    DWORD m_dwClipEnd = 0;
};

class KeyRowTest : public ControlTest {
protected:
    static constexpr int ROW_X = 120;

    void SetUp() override {
        qvheadless::Reset();
        host = qvheadless::CreateHost(1000, 300);
        spans = new ClipSpanFrame;
        frame.reset(spans);
        CRect rc(0, 0, 1000, 300);
        frame->ApplyWindow(host, &rc);
        frame->RegistInterface(&log);
        BindAudio(8800); // 10 ms per pixel on the 880-pixel rows
    }

    void AddKey(KeyList list, DWORD ms, DWORD flags = 0, float code = 0.0f) {
        _QVDOMEMFloatKeyEdit key = {};
        key.dwTime = ms;
        key.dwFlags = flags;
        key.fValue[2] = code;
        clip.Keys(list).AddKey(&key);
    }
    void Rebuild() {
        frame->UpdateTimeLine(TMUPDATE_REBUILD, 0, 0);
        qvheadless::ProcessPending();
    }
    static DWORD Sample(DWORD ms) { return ms * 441 / 10; }

    int Top(int track) { return WindowRect(Track(track)).top; }
    // Gestures at row pixel x and a y inside the row; a press never pairs into a double click.
    void Press(int track, int x, int y = 8) {
        qvheadless::ForgetClick();
        qvheadless::MouseDown(qvheadless::Button::Left, ROW_X + x, Top(track) + y);
    }
    void Drag(int track, int x, int y = 8) {
        qvheadless::MouseMove(ROW_X + x, Top(track) + y, MK_LBUTTON);
    }
    void Release(int track, int x, int y = 8) {
        qvheadless::MouseUp(qvheadless::Button::Left, ROW_X + x, Top(track) + y);
        qvheadless::ProcessPending();
    }

    // The events with one of the codes, in order.
    std::vector<EventLog::Event> EventsOf(std::initializer_list<UINT> codes) {
        std::vector<EventLog::Event> out;
        for (const auto& e : log.events) {
            if (std::find(codes.begin(), codes.end(), e.code) != codes.end())
                out.push_back(e);
        }
        return out;
    }

    std::vector<COLORREF> RowPixels(int track) {
        qvheadless::ProcessPending();
        const CRect rc = WindowRect(Track(track));
        std::vector<COLORREF> pixels;
        for (int y = rc.top; y < rc.bottom; ++y) {
            for (int x = rc.left; x < rc.right; ++x)
                pixels.push_back(qvheadless::Pixel(x, y));
        }
        return pixels;
    }

    // Every opaque pixel of the picture shows with its left top at row pixel (x, y).
    bool PictureAt(int track, UINT id, int x, int y) {
        qvheadless::ProcessPending();
        HBITMAP bmp = LoadBitmap(AfxFindResourceHandle(id, RT_BITMAP), id);
        BITMAP bm = {};
        GetObject(bmp, sizeof(bm), &bm);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bmp);
        const CRect rc = WindowRect(Track(track));
        bool all = bm.bmWidth > 0;
        for (int py = 0; py < bm.bmHeight; ++py) {
            for (int px = 0; px < bm.bmWidth; ++px) {
                const COLORREF c = GetPixel(dc, px, py);
                if (c != RGB(255, 255, 255) &&
                    qvheadless::Pixel(rc.left + x + px, rc.top + y + py) != c)
                    all = false;
            }
        }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bmp);
        return all;
    }

    ClipSpanFrame* spans = nullptr;
};
