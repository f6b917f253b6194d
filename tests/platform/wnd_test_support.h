/*
 * Probe is a CWnd whose handlers append "name event" lines to a Log shared by reference, such as
 * "top ldown 5,6 LS", so a test can compare the exact order of messages across windows. The hook
 * members let a test run its own code from a handler: onClose, onPaint and preTranslate replace
 * the default, while onDestroy, onLButtonDown and onTimer run after the entry is logged. WndTest
 * gives each test a freshly reset headless host, 200 by 100. Settle drains pending messages and
 * then clears the log, so only messages caused afterwards are compared.
 */
#pragma once

// A window that writes every message it gets into a shared log, and a fixture with a fresh
// headless host for each test.

#include "qvplatform/headless.h"
#include "qvplatform/wnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Log = std::vector<std::string>;

inline std::string Pt(CPoint p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

class Probe : public CWnd {
public:
    Probe(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    // Child windows get control id 1 and are visible by default.
    BOOL CreateChild(CWnd* parent, CRect rc, DWORD style = WS_CHILD | WS_VISIBLE) {
        return Create(nullptr, L"probe", style, rc, parent, 1);
    }

    // Runs instead of the default once a handler named here is reached.
    std::function<void(Probe&)> onLButtonDown, onTimer, onPaint, onDestroy, onClose;
    std::function<BOOL(MSG*)> preTranslate;

    BOOL PreTranslateMessage(MSG* msg) override {
        return preTranslate ? preTranslate(msg) : CWnd::PreTranslateMessage(msg);
    }

protected:
    void Add(const std::string& s) { m_log.push_back(m_name + " " + s); }
    // Writes the mouse flags in a fixed order: MK_LBUTTON|MK_SHIFT gives "LS", and no flags give
    // "-".
    static std::string Flags(UINT f) {
        std::string s;
        s += (f & MK_LBUTTON) ? "L" : "";
        s += (f & MK_RBUTTON) ? "R" : "";
        s += (f & MK_SHIFT) ? "S" : "";
        s += (f & MK_CONTROL) ? "C" : "";
        return s.empty() ? "-" : s;
    }
    void OnDestroy() override {
        Add("destroy");
        if (onDestroy)
            onDestroy(*this);
    }
    void OnClose() override {
        Add("close");
        if (onClose)
            onClose(*this);
        else
            CWnd::OnClose();
    }
    void OnPaint() override {
        Add("paint");
        if (onPaint)
            onPaint(*this);
        else
            CWnd::OnPaint();
    }
    // Returns TRUE, which reports the background as erased.
    BOOL OnEraseBkgnd(CDC*) override {
        Add("erase");
        return TRUE;
    }
    void OnLButtonDown(UINT f, CPoint p) override {
        Add("ldown " + Pt(p) + " " + Flags(f));
        if (onLButtonDown)
            onLButtonDown(*this);
    }
    void OnLButtonUp(UINT f, CPoint p) override { Add("lup " + Pt(p) + " " + Flags(f)); }
    void OnLButtonDblClk(UINT f, CPoint p) override { Add("ldbl " + Pt(p) + " " + Flags(f)); }
    void OnRButtonDown(UINT f, CPoint p) override { Add("rdown " + Pt(p) + " " + Flags(f)); }
    void OnRButtonUp(UINT f, CPoint p) override { Add("rup " + Pt(p) + " " + Flags(f)); }
    void OnRButtonDblClk(UINT f, CPoint p) override { Add("rdbl " + Pt(p) + " " + Flags(f)); }
    void OnMouseMove(UINT f, CPoint p) override { Add("move " + Pt(p) + " " + Flags(f)); }
    void OnTimer(UINT_PTR id) override {
        // The timestamp comes from the headless clock, so tests can check when timers fire.
        Add("timer " + std::to_string(id) + " @" + std::to_string(qvheadless::Now()));
        if (onTimer)
            onTimer(*this);
    }
    void OnKeyDown(UINT ch, UINT, UINT) override { Add("keydown " + std::to_string(ch)); }
    void OnKeyUp(UINT ch, UINT, UINT) override { Add("keyup " + std::to_string(ch)); }
    void OnSetFocus(CWnd*) override { Add("setfocus"); }
    void OnKillFocus(CWnd*) override { Add("killfocus"); }
    void OnCaptureChanged(CWnd* next) override {
        Add(std::string("capturechanged ") + (next ? "to-window" : "to-none"));
    }
    // Every command is logged and reported as handled.
    BOOL OnCommand(WPARAM id, LPARAM) override {
        Add("command " + std::to_string(id));
        return TRUE;
    }

private:
    Log& m_log;
    std::string m_name;
};

class WndTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvheadless::Reset();
        host = qvheadless::CreateHost(200, 100);
        ASSERT_NE(host, nullptr);
    }
    // Resets again, so no window outlives the test.
    void TearDown() override { qvheadless::Reset(); }
    // Lets the first paints of new windows happen and forgets them.
    void Settle() {
        qvheadless::ProcessPending();
        log.clear();
    }

    CWnd* host = nullptr;
    Log log;
};
