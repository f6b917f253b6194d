#include "SceneContext.h"
#include "tracks/QVTMTrackBase.h"

#include <functional>
#include <map>
#include <sstream>

namespace {

using Args = std::vector<std::string>;
using Call = std::function<void(CSceneContext&, const Args&)>;

// Writes "result NAME v1 v2 ...".
class Result {
public:
    Result(CSceneContext& scene, const std::string& name) : m_out(scene.Out()) {
        m_line << "result " << name;
    }
    ~Result() { m_out << m_line.str() << '\n'; }
    template <class T> Result& operator<<(const T& v) {
        m_line << ' ' << v;
        return *this;
    }
    Result& operator<<(const CRect& rc) {
        return *this << rc.left << rc.top << rc.right << rc.bottom;
    }

private:
    std::ostream& m_out;
    std::ostringstream m_line;
};

int I(const Args& a, size_t i) {
    return (int)ArgInt(a, i);
}
DWORD D(const Args& a, size_t i) {
    return (DWORD)ArgInt(a, i);
}
long L(const Args& a, size_t i) {
    return (long)ArgInt(a, i);
}

const std::map<std::string, Call>& Calls() {
    static const std::map<std::string, Call> calls = {
        {"GetStartSample",
         [](CSceneContext& s, const Args&) {
             Result(s, "GetStartSample") << s.Frame().GetStartSample();
         }},
        {"GetEndSample",
         [](CSceneContext& s, const Args&) {
             Result(s, "GetEndSample") << s.Frame().GetEndSample();
         }},
        {"GetPageRange",
         [](CSceneContext& s, const Args&) {
             int start = 0, end = 0;
             BOOL ok = s.Frame().GetPageRange(start, end);
             Result(s, "GetPageRange") << ok << start << end;
         }},
        {"GetActiveTrack",
         [](CSceneContext& s, const Args&) {
             Result(s, "GetActiveTrack") << s.Frame().GetActiveTrack();
         }},
        {"GetActiveAnimationTrack",
         [](CSceneContext& s, const Args&) {
             Result(s, "GetActiveAnimationTrack") << s.Frame().GetActiveAnimationTrack();
         }},
        {"SetTrackVisible",
         [](CSceneContext& s, const Args& a) { s.Frame().SetTrackVisible(I(a, 1), I(a, 2)); }},
        {"SetMinWndHeight",
         [](CSceneContext& s, const Args& a) { s.Frame().SetMinWndHeight(I(a, 1)); }},
        {"UpdateTrack", [](CSceneContext& s, const Args&) { s.Frame().UpdateTrack(); }},
        {"OnResize",
         [](CSceneContext& s, const Args& a) {
             CRect rc(I(a, 1), I(a, 2), I(a, 3), I(a, 4));
             s.Frame().OnResize(rc);
         }},
        {"Show",
         [](CSceneContext& s, const Args& a) { Result(s, "Show") << s.Frame().Show(I(a, 1)); }},
        {"WaitForUpdate",
         [](CSceneContext& s, const Args& a) { s.Frame().WaitForUpdate(I(a, 1)); }},
        {"SetWndFocus", [](CSceneContext& s, const Args&) { s.Frame().SetWndFocus(); }},
        {"GetVisbleWndRect",
         [](CSceneContext& s, const Args&) {
             CRect rc;
             s.Frame().GetVisbleWndRect(rc);
             Result(s, "GetVisbleWndRect") << rc;
         }},
        {"Refresh", [](CSceneContext& s, const Args& a) { s.Frame().Refresh(I(a, 1)); }},
        {"UpdateTimeLine",
         [](CSceneContext& s, const Args& a) {
             s.Frame().UpdateTimeLine((UINT)D(a, 1), (UINT)D(a, 2), a.size() > 3 ? L(a, 3) : 0);
         }},
        {"ZoomIn", [](CSceneContext& s, const Args&) { s.Frame().ZoomIn(); }},
        {"ZoomOut", [](CSceneContext& s, const Args&) { s.Frame().ZoomOut(); }},
        {"UnZoom", [](CSceneContext& s, const Args&) { s.Frame().UnZoom(); }},
        {"ZoomSel",
         [](CSceneContext& s, const Args& a) {
             if (a.size() > 1)
                 s.Frame().ZoomSel(I(a, 1), I(a, 2));
             else
                 s.Frame().ZoomSel();
         }},
        {"CanDoZoomSel",
         [](CSceneContext& s, const Args&) {
             Result(s, "CanDoZoomSel") << s.Frame().CanDoZoomSel();
         }},
        {"CanDoZoomIn", [](CSceneContext& s,
                           const Args&) { Result(s, "CanDoZoomIn") << s.Frame().CanDoZoomIn(); }},
        {"CanDoZoomOut",
         [](CSceneContext& s, const Args&) {
             Result(s, "CanDoZoomOut") << s.Frame().CanDoZoomOut();
         }},
        {"CanDoUnZoom", [](CSceneContext& s,
                           const Args&) { Result(s, "CanDoUnZoom") << s.Frame().CanDoUnZoom(); }},
        {"OnScroll", [](CSceneContext& s, const Args& a) { s.Frame().OnScroll(D(a, 1), D(a, 2)); }},
        {"OnResetScroll",
         [](CSceneContext& s, const Args& a) { s.Frame().OnResetScroll(D(a, 1), D(a, 2)); }},
        {"OnEvent",
         [](CSceneContext& s, const Args& a) {
             Result(s, "OnEvent") << s.Frame().OnEvent((UINT)D(a, 1), L(a, 2), D(a, 3), L(a, 4));
         }},
        {"GetPlayPosition",
         [](CSceneContext& s, const Args&) {
             DWORD pos = 0;
             s.Frame().GetPlayPosition(pos);
             Result(s, "GetPlayPosition") << pos;
         }},
        {"SetPlayPosition",
         [](CSceneContext& s, const Args& a) {
             Result(s, "SetPlayPosition") << s.Frame().SetPlayPosition(I(a, 1));
         }},
        {"SetOverlapPosition",
         [](CSceneContext& s, const Args& a) {
             Result(s, "SetOverlapPosition") << s.Frame().SetOverlapPosition(I(a, 1));
         }},
        {"CopyGraph", [](CSceneContext& s, const Args& a) { s.Frame().CopyGraph((UINT)D(a, 1)); }},
        {"GetOSSelection",
         [](CSceneContext& s, const Args&) {
             int start = 0, end = 0;
             BOOL ok = s.Frame().GetOSSelection(start, end);
             Result(s, "GetOSSelection") << ok << start << end;
         }},
        {"SetOSSelection",
         [](CSceneContext& s, const Args& a) {
             Result(s, "SetOSSelection") << s.Frame().SetOSSelection(I(a, 1), I(a, 2));
         }},
        {"GetTrackSelection",
         [](CSceneContext& s, const Args& a) {
             int start = 0, end = 0;
             BOOL ok = s.Frame().GetTrackSelection((UINT)D(a, 1), start, end);
             Result(s, "GetTrackSelection") << ok << start << end;
         }},
        {"GetFirstAndLastSelectedItemID",
         [](CSceneContext& s, const Args& a) {
             int first = -1, last = -1;
             CArray<int, int> states;
             s.Frame().GetFirstAndLastSelectedItemID((UINT)D(a, 1), first, last, &states);
             Result r(s, "GetFirstAndLastSelectedItemID");
             r << first << last << states.GetSize();
             for (int i = 0; i < states.GetSize(); ++i)
                 r << states[i];
         }},
        {"OnSelectStart",
         [](CSceneContext& s, const Args& a) {
             s.Frame().OnSelectStart(I(a, 1), D(a, 2), I(a, 3));
         }},
        {"OnSelectEnd",
         [](CSceneContext& s, const Args& a) { s.Frame().OnSelectEnd(I(a, 1), D(a, 2), I(a, 3)); }},
        {"OnSelectRelease",
         [](CSceneContext& s, const Args& a) { s.Frame().OnSelectRelease(I(a, 1), I(a, 2)); }},
        {"OnSelectTrackItems",
         [](CSceneContext& s, const Args& a) {
             s.Frame().OnSelectTrackItems(I(a, 1), I(a, 2), I(a, 3));
         }},
        {"OnTrackPosition",
         [](CSceneContext& s, const Args& a) { s.Frame().OnTrackPosition(I(a, 1), D(a, 2)); }},
        {"OnRelease", [](CSceneContext& s, const Args& a) { s.Frame().OnRelease(I(a, 1)); }},
        {"SetZOrderBtn", [](CSceneContext& s, const Args& a) { s.Frame().SetZOrderBtn(I(a, 1)); }},
        {"ZOrderBtnHitTest",
         [](CSceneContext& s, const Args& a) {
             CPoint pt(I(a, 1), I(a, 2));
             Result(s, "ZOrderBtnHitTest") << s.Frame().ZOrderBtnHitTest(pt);
         }},
        {"IsOnMotionClip",
         [](CSceneContext& s, const Args& a) {
             Result(s, "IsOnMotionClip") << s.Frame().IsOnMotionClip(D(a, 1), D(a, 2));
         }},
        {"GetMotionClipItem",
         [](CSceneContext& s, const Args&) {
             auto* items = static_cast<CQVTMItemArray*>(s.Frame().GetMotionClipItem());
             Result r(s, "GetMotionClipItem");
             r << (items ? items->GetSize() : 0);
             for (int i = 0; items && i < items->GetSize(); ++i)
                 r << (*items)[i].nStartSample << (*items)[i].nEndSample;
         }},
        {"UpdateKeyStatebyClip",
         [](CSceneContext& s, const Args& a) { s.Frame().UpdateKeyStatebyClip((UINT)D(a, 1)); }},
        {"GetClipNameList",
         [](CSceneContext& s, const Args&) {
             CStringArray names;
             s.Frame().GetClipNameList(&names);
             Result r(s, "GetClipNameList");
             r << names.GetSize();
             for (int i = 0; i < names.GetSize(); ++i)
                 r << names[i].Utf8();
         }},
    };
    return calls;
}

} // namespace

void RunCall(CSceneContext& scene, const Args& args) {
    RequireArgs(args, 1);
    auto it = Calls().find(args[0]);
    if (it == Calls().end())
        throw SceneError{"unknown operation: " + args[0]};
    it->second(scene, args);
}
