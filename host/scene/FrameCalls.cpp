/*
 * Maps each operation name to a lambda that turns the script words into arguments for one
 * CQVTMFrame method and calls it on the scene's control. RunCall looks the name up in the table
 * and runs the lambda. Operations that return or fill values build a Result, which collects
 * "result NAME" and the values on one line and writes it to the scene's output when it is
 * destroyed. Argument words start at index 1, and an absent or non-numeric word throws SceneError
 * before the control is called.
 */
#include "SceneContext.h"
#include "tracks/QVTMTrackBase.h"

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

namespace {

using Args = std::vector<std::string>;
using Call = std::function<void(CSceneContext&, const Args&)>;

// Writes "result NAME v1 v2 ...".
class Result {
public:
    // The output stream is taken from the scene once, and the name is written first, so a call
    // with no values still produces the bare "result NAME" line.
    Result(CSceneContext& scene, const std::string& name) : m_out(scene.Out()) {
        m_line << "result " << name;
    }
    // The line goes out only here. An unnamed Result(s, ...) << v is flushed at the end of its
    // statement. A named Result r is flushed at the end of the lambda, after any loop that appends
    // to it.
    ~Result() { m_out << m_line.str() << '\n'; }
    // Each value is preceded by one space and written with the stream's own formatting, so a BOOL
    // prints as 0 or 1 and a CString or float prints however ostream formats it.
    template <class T> Result& operator<<(const T& v) {
        m_line << ' ' << v;
        return *this;
    }
    // A rectangle is written as four separate values in left, top, right, bottom order. For
    // example, CRect(0,0,1000,300) gives " 0 0 1000 300".
    Result& operator<<(const CRect& rc) {
        return *this << rc.left << rc.top << rc.right << rc.bottom;
    }

private:
    std::ostream& m_out;
    std::ostringstream m_line;
};

// I, D and L read word i with ArgInt, which checks range and syntax, and then narrow the 64-bit
// result to the parameter type the frame method takes.
int I(const Args& a, size_t i) {
    return (int)ArgInt(a, i);
}
DWORD D(const Args& a, size_t i) {
    return (DWORD)ArgInt(a, i);
}
long L(const Args& a, size_t i) {
    return (long)ArgInt(a, i);
}

// %g keeps float output short: 0.5 prints "0.5", 1.0 prints "1" and 1e-7 prints "1e-07".
// Thirty-two bytes is more than %g ever needs for a double.
std::string G(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The words from i on, joined: a path that may hold spaces.
std::string RestOf(const Args& a, size_t i) {
    // The words were split on whitespace, so runs of blanks collapse. For example, the words "my"
    // and "clip.qvs" rejoin as "my clip.qvs". If i is at or past the end, the result is empty.
    std::string rest;
    for (; i < a.size(); ++i)
        rest += (rest.empty() ? "" : " ") + a[i];
    return rest;
}

// A path event argument is the address of the path; an empty path is 0.
long PathArg(const CString& path) {
    // The address is of the CString's own buffer, so it stays usable only while that CString
    // lives. The drop lambdas keep the path alive across the frame call. The recording host reads
    // this value back as an LPCWSTR for the two drop events.
    return path.IsEmpty() ? 0 : (long)(intptr_t)path.GetString();
}

// A key record from "vN=VALUE length=MS flags=N" words.
_QVDOMEMFloatKeyEdit KeyFromOptions(const Args& a, size_t from) {
    // The record starts zeroed, so dwTime, dwMask and any unnamed value stay 0. Each word must be
    // name=value, and a later duplicate overwrites an earlier one. "v" takes only one digit, v0 to
    // v9: for example "v3=1.5" sets fValue[3] to 1.5, while "v10=1" is rejected as unknown. An
    // empty value such as "length=" throws "not a number".
    _QVDOMEMFloatKeyEdit key{};
    for (size_t i = from; i < a.size(); ++i) {
        const std::string& w = a[i];
        const size_t eq = w.find('=');
        if (eq == std::string::npos)
            throw SceneError{"not an option: " + w};
        const std::string name = w.substr(0, eq), value = w.substr(eq + 1);
        if (name == "length")
            key.dwLength = (DWORD)ArgInt({value}, 0);
        else if (name == "flags")
            key.dwFlags = (DWORD)ArgInt({value}, 0);
        else if (name.size() == 2 && name[0] == 'v' && name[1] >= '0' && name[1] <= '9')
            key.fValue[name[1] - '0'] = (float)ArgDouble({value}, 0);
        else
            throw SceneError{"unknown option: " + name};
    }
    return key;
}

const std::map<std::string, Call>& Calls() {
    // The function-local static builds the table once, on the first call, and every later RunCall
    // reuses it. std::map keeps the names sorted, and a duplicate key in this list would silently
    // keep only the first entry.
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
             // The outputs start at 0, so the printed numbers are defined even if the frame leaves
             // them untouched. The line is "result GetPageRange OK START END".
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
             // The four words are left, top, right and bottom, not x, y, width and height.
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
             // Default-constructed, and printed as whatever four coordinates the frame writes into
             // it.
             CRect rc;
             s.Frame().GetVisbleWndRect(rc);
             Result(s, "GetVisbleWndRect") << rc;
         }},
        {"Refresh", [](CSceneContext& s, const Args& a) { s.Frame().Refresh(I(a, 1)); }},
        {"UpdateTimeLine",
         [](CSceneContext& s, const Args& a) {
             // The third argument is optional. Words are name, a1, a2 and a3, so a size greater
             // than 3 means a3 was given, and otherwise 0 is passed.
             s.Frame().UpdateTimeLine((UINT)D(a, 1), (UINT)D(a, 2), a.size() > 3 ? L(a, 3) : 0);
         }},
        {"ZoomIn", [](CSceneContext& s, const Args&) { s.Frame().ZoomIn(); }},
        {"ZoomOut", [](CSceneContext& s, const Args&) { s.Frame().ZoomOut(); }},
        {"UnZoom", [](CSceneContext& s, const Args&) { s.Frame().UnZoom(); }},
        {"ZoomSel",
         [](CSceneContext& s, const Args& a) {
             // Any word after the name selects the two-argument form, and then both words are
             // required. With no words, the frame's no-argument ZoomSel runs.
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
             // Words are code, arg1, arg2 and arg3, read as UINT, long, DWORD and long. The
             // frame's return value is printed as the result.
             Result(s, "OnEvent") << s.Frame().OnEvent((UINT)D(a, 1), L(a, 2), D(a, 3), L(a, 4));
         }},
        {"GetPlayPosition",
         [](CSceneContext& s, const Args&) {
             // The position is an out parameter preset to 0. It is printed unconditionally because
             // the return value is not captured.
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
             // first and last start at -1, so they print as -1 when nothing is written to them.
             // The line is first, last, the state count, and then each state in order.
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
             // The frame returns an untyped pointer that is treated as an item array. A null
             // pointer prints a count of 0 and no pairs. Otherwise the count is followed by a
             // start and end sample for each item.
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
             // The count is followed by each name converted to UTF-8 and written as one value.
             CStringArray names;
             s.Frame().GetClipNameList(&names);
             Result r(s, "GetClipNameList");
             r << names.GetSize();
             for (int i = 0; i < names.GetSize(); ++i)
                 r << names[i].Utf8();
         }},
        {"ResetClipboard", [](CSceneContext& s, const Args&) { s.Frame().ResetClipboard(); }},
        {"CopyTrack",
         [](CSceneContext& s, const Args& a) {
             Result(s, "CopyTrack") << s.Frame().CopyTrack((UINT)D(a, 1), I(a, 2));
         }},
        {"CutTrack",
         [](CSceneContext& s, const Args& a) { Result(s, "CutTrack") << s.Frame().CutTrack((UINT)D(a, 1)); }},
        {"PasteTrack",
         [](CSceneContext& s, const Args& a) {
             Result(s, "PasteTrack") << s.Frame().PasteTrack((UINT)D(a, 1));
         }},
        {"DeleteTrack", [](CSceneContext& s, const Args& a) { s.Frame().DeleteTrack((UINT)D(a, 1)); }},
        {"AddItem", [](CSceneContext& s, const Args& a) { s.Frame().AddItem((UINT)D(a, 1)); }},
        {"GroupTrack", [](CSceneContext& s, const Args&) { s.Frame().GroupTrack(); }},
        {"UnGroupTrack", [](CSceneContext& s, const Args&) { s.Frame().UnGroupTrack(); }},
        {"AddMotionClip", [](CSceneContext& s, const Args&) { s.Frame().AddMotionClip(); }},
        {"ApplyMotionClip", [](CSceneContext& s, const Args&) { s.Frame().ApplyMotionClip(); }},
        {"CanDoAdd",
         [](CSceneContext& s, const Args& a) { Result(s, "CanDoAdd") << s.Frame().CanDoAdd((UINT)D(a, 1)); }},
        {"CanDoCut", [](CSceneContext& s, const Args&) { Result(s, "CanDoCut") << s.Frame().CanDoCut(); }},
        {"CanDoCopy", [](CSceneContext& s, const Args&) { Result(s, "CanDoCopy") << s.Frame().CanDoCopy(); }},
        {"CanDoPaste", [](CSceneContext& s, const Args&) { Result(s, "CanDoPaste") << s.Frame().CanDoPaste(); }},
        {"CanDoDelete",
         [](CSceneContext& s, const Args&) { Result(s, "CanDoDelete") << s.Frame().CanDoDelete(); }},
        {"CanDoGroup", [](CSceneContext& s, const Args&) { Result(s, "CanDoGroup") << s.Frame().CanDoGroup(); }},
        {"CanDoUnGroup",
         [](CSceneContext& s, const Args&) { Result(s, "CanDoUnGroup") << s.Frame().CanDoUnGroup(); }},
        {"CanDoAddClip",
         [](CSceneContext& s, const Args&) { Result(s, "CanDoAddClip") << s.Frame().CanDoAddClip(); }},
        {"CanDoApplyClip",
         [](CSceneContext& s, const Args&) { Result(s, "CanDoApplyClip") << s.Frame().CanDoApplyClip(); }},
        {"CanDoProperty",
         [](CSceneContext& s, const Args&) { Result(s, "CanDoProperty") << s.Frame().CanDoProperty(); }},
        {"CanDoProfile",
         [](CSceneContext& s, const Args&) { Result(s, "CanDoProfile") << s.Frame().CanDoProfile(); }},
        {"EditMenu",
         [](CSceneContext& s, const Args& a) { s.Frame().EditMenu(CPoint(I(a, 1), I(a, 2))); }},
        {"LoadDragFile",
         [](CSceneContext& s, const Args& a) {
             // The path is the single word a[1], so unlike the drop operations it cannot contain
             // spaces. The key record and type are zeroed first and then filled by the frame. The
             // output order is loaded, time, every fValue entry formatted with %g, length, flags
             // and type.
             RequireArgs(a, 2);
             const CString path = CString::FromUtf8(a[1]);
             _QVDOMEMFloatKeyEdit key{};
             int type = 0;
             const int loaded = s.Frame().LoadDragFile(path, key, type);
             Result r(s, "LoadDragFile");
             r << loaded << key.dwTime;
             for (float v : key.fValue)
                 r << G(v);
             r << key.dwLength << key.dwFlags << type;
         }},
        {"AddDragClipKey",
         [](CSceneContext& s, const Args& a) {
             // a[1] is the integer argument, and option words such as v0=, length= and flags=
             // start at index 2.
             _QVDOMEMFloatKeyEdit key = KeyFromOptions(a, 2);
             s.Frame().AddDragClipKey(I(a, 1), key);
         }},
        {"MoveDragClipKey",
         [](CSceneContext& s, const Args& a) {
             Result(s, "MoveDragClipKey") << s.Frame().MoveDragClipKey(I(a, 1));
         }},
        {"DeleteDragClipKey", [](CSceneContext& s, const Args&) { s.Frame().DeleteDragClipKey(); }},
        {"DropMotionClip",
         [](CSceneContext& s, const Args& a) {
             // a[1] is the DWORD argument, and the path is every remaining word rejoined. With no
             // path words, PathArg passes 0 instead of an address.
             const CString path = CString::FromUtf8(RestOf(a, 2));
             s.Frame().DropMotionClip(D(a, 1), PathArg(path));
         }},
        {"DropQVS",
         [](CSceneContext& s, const Args& a) {
             // The path starts right after the name, and an empty path is passed as 0.
             const CString path = CString::FromUtf8(RestOf(a, 1));
             s.Frame().DropQVS(PathArg(path));
         }},
        {"GetDragFileInfo",
         [](CSceneContext& s, const Args&) {
             // Both outputs start at 0 and are printed in loaded, type order.
             int loaded = 0, type = 0;
             s.Frame().GetDragFileInfo(loaded, type);
             Result(s, "GetDragFileInfo") << loaded << type;
         }},
    };
    return calls;
}

} // namespace

// args is the line without its leading "call" word, so args[0] is the operation name. An unknown
// name throws before the control is touched. Each operation's own argument checks happen inside
// its lambda.
void RunCall(CSceneContext& scene, const Args& args) {
    RequireArgs(args, 1);
    auto it = Calls().find(args[0]);
    if (it == Calls().end())
        throw SceneError{"unknown operation: " + args[0]};
    it->second(scene, args);
}
