/*
 * Runs a scene script line by line and writes results, events and errors to one output stream.
 * RunLine splits each line into words and dispatches on the first. Setup verbs (window, audio,
 * key, template, clipname, canapply) change the window size, clip or host. Verbs that drive the
 * control first force its creation, which is why window has to come earlier. Every failing line
 * becomes "error N message" and sets the status to 1, but the run continues. Pending platform
 * messages are processed after each line only once the frame exists.
 */
#include "SceneRunner.h"

#include "SceneContext.h"
#include "scrollbar/QVTMScroll.h"
#include "tracks/QVTMTrackBase.h"

#include "qvplatform/headless.h"
#include "qvplatform/input.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sndfile.h>
#include <sstream>

namespace {

using Args = std::vector<std::string>;

// Splits on any whitespace, so tabs and repeated blanks collapse. An empty or blank line yields no
// words.
std::vector<std::string> Split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The text after the first n words of a line, for names and paths that may hold spaces.
std::string RestAfter(const std::string& line, size_t n) {
    // Each pass skips leading blanks and then moves past one word. For example, "audio file  my
    // song.wav\r" with n=2 yields "my song.wav": inner spacing is kept, and trailing blanks and \r
    // are dropped. A line with n or fewer words yields an empty string.
    size_t pos = 0;
    for (size_t i = 0; i < n; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos)
            return {};
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos)
        return {};
    size_t end = line.find_last_not_of(" \t\r");
    return line.substr(pos, end - pos + 1);
}

std::string Hex(COLORREF c) {
    char buf[8];
    // Six uppercase hex digits in red, green, blue order. The 8-byte buffer holds those six digits
    // plus the terminator.
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

std::string G(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// "name=value" pairs after the fixed words; value of the first such key, or empty.
bool Option(const Args& args, size_t from, const std::string& key, std::string& value) {
    for (size_t i = from; i < args.size(); ++i) {
        // The key must be followed by '=' to match, so a search for "v1" does not match "v10=2".
        // If the key appears twice, only the first occurrence counts.
        if (args[i].rfind(key + "=", 0) == 0) {
            value = args[i].substr(key.size() + 1);
            return true;
        }
    }
    return false;
}

int64_t OptionInt(const Args& args, size_t from, const std::string& key, int64_t fallback) {
    std::string v;
    if (!Option(args, from, key, v))
        return fallback;
    // An absent key gives the fallback. A key that is present with a malformed value throws
    // instead of falling back.
    return ArgInt({v}, 0);
}

Waveform ParseWaveform(const Args& args, size_t i) {
    // An absent waveform word means tone.
    if (i >= args.size() || args[i] == "tone")
        return Waveform::Tone;
    if (args[i] == "silence")
        return Waveform::Silence;
    if (args[i] == "ramp")
        return Waveform::Ramp;
    throw SceneError{"unknown waveform: " + args[i]};
}

void LoadAudioFile(CProjectClip& clip, const std::string& path) {
    SF_INFO info{};
    // libsndfile decodes any supported format to interleaved 16-bit shorts. The clip therefore
    // always receives 16-bit PCM, whatever the file's own sample width.
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        throw SceneError{"cannot read sound file: " + path};
    const sf_count_t frames = info.frames;
    // Rejects zero or more than 64 channels, a negative frame count, and totals above 0x7FFFFFFF
    // bytes. The file is closed before throwing.
    if (info.channels <= 0 || info.channels > 64 || frames < 0 ||
        (uint64_t)frames * (uint64_t)info.channels * 2 > 0x7FFFFFFF) {
        sf_close(file);
        throw SceneError{"unsupported sound file: " + path};
    }
    std::vector<short> samples((size_t)frames * (size_t)info.channels);
    sf_count_t got = sf_readf_short(file, samples.data(), frames);
    sf_close(file);
    // The buffer is sized from the frames actually read, so a short read yields shorter audio
    // rather than trailing zeros.
    std::vector<BYTE> data((size_t)got * (size_t)info.channels * 2);
    std::memcpy(data.data(), samples.data(), data.size());
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = (WORD)info.channels;
    format.nSamplesPerSec = (DWORD)info.samplerate;
    format.wBitsPerSample = 16;
    // For example, 44100 Hz stereo gives a block align of 4 and 176400 bytes per second.
    format.nBlockAlign = (WORD)(2 * info.channels);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    clip.SetAudio(format, std::move(data));
}

void Audio(CSceneContext& s, const Args& a, const std::string& line) {
    RequireArgs(a, 2);
    // "audio file PATH" takes the rest of the line as the path, with spaces kept. Every other form
    // is "audio RATE BITS CHANNELS LENGTH [WAVEFORM]".
    if (a[1] == "file") {
        LoadAudioFile(s.Clip(), RestAfter(line, 2));
        return;
    }
    RequireArgs(a, 5);
    const int64_t rate = ArgInt(a, 1), bits = ArgInt(a, 2), channels = ArgInt(a, 3);
    if (rate < 0 || rate > 0xFFFFFFFFLL || bits < 0 || bits > 32 || channels < 0 || channels > 64)
        throw SceneError{"audio format out of range"};
    int64_t bytes;
    if (a[4].rfind("bytes=", 0) == 0) {
        bytes = ArgInt({a[4].substr(6)}, 0);
    } else {
        const int64_t ms = ArgInt(a, 4);
        // The length is in milliseconds, and integer division truncates at each step. For example,
        // 8000 Hz, 16 bits, 1 channel and 250 ms gives 8000*250/1000 = 2000, times 2 bytes, times
        // 1 channel, which is 4000 bytes. With 12 bits, bits/8 is 1.
        bytes = rate * ms / 1000 * (bits / 8) * channels;
    }
    if (bytes < 0 || bytes > (1LL << 31))
        throw SceneError{"audio length out of range"};
    s.Clip().SynthesizeAudio((DWORD)rate, (WORD)bits, (WORD)channels, (DWORD)bytes,
                             ParseWaveform(a, 5));
}

void Key(CSceneContext& s, const Args& a) {
    RequireArgs(a, 3);
    KeyList list;
    if (!KeyListFromName(a[1], list))
        throw SceneError{"unknown key list: " + a[1]};
    _QVDOMEMFloatKeyEdit key{};
    // Unlike the drop-key records built for calls, script keys get this mask and a time taken from
    // the line. Values not named stay 0.
    key.dwMask = 255;
    key.dwTime = (DWORD)ArgInt(a, 2);
    for (int n = 0; n < 10; ++n) {
        std::string v;
        if (Option(a, 3, "v" + std::to_string(n), v))
            key.fValue[n] = (float)ArgDouble({v}, 0);
    }
    key.dwLength = (DWORD)OptionInt(a, 3, "length", 0);
    key.dwFlags = (DWORD)OptionInt(a, 3, "flags", 0);
    // A negative handle from AddKey means the key list refused the key, which becomes a script
    // error.
    if (s.Clip().Keys(list).AddKey(&key) < 0)
        throw SceneError{"key refused"};
}

void Template(CSceneContext& s, const Args& a) {
    const int64_t index = ArgInt(a, 1);
    if (index < 0 || index > 10000)
        throw SceneError{"template index out of range"};
    _QVDOMemComicTemplate tmpl{};
    tmpl.wDuration = (WORD)OptionInt(a, 2, "duration", 0);
    _QVDOMemComicExtInfo ext{};
    ext.nSpeed = (short)OptionInt(a, 2, "speed", QVDOMEM_SPEED_NORMAL);
    CQVDOMemComic& comic = s.Clip().Comic();
    // The comic is grown with copies of this same template until the index exists. For example,
    // "template 3" on an empty comic adds four entries, and each gets the given duration and
    // speed.
    while (comic.GetTemplateCount() <= index)
        comic.AddTemplate(&tmpl, &ext);
    comic.SetTemplate((int)index, &tmpl);
    comic.SetExtInfo((int)index, &ext);
}

UINT Modifiers(const Args& a, size_t from) {
    UINT mods = 0;
    for (size_t i = from; i < a.size(); ++i) {
        // Only the words "ctrl" and "shift" are accepted, and a repeated word just sets the same
        // bit again.
        if (a[i] == "ctrl")
            mods |= MK_CONTROL;
        else if (a[i] == "shift")
            mods |= MK_SHIFT;
        else
            throw SceneError{"unknown modifier: " + a[i]};
    }
    return mods;
}

qvheadless::Button ParseButton(const std::string& name) {
    if (name == "left")
        return qvheadless::Button::Left;
    if (name == "right")
        return qvheadless::Button::Right;
    throw SceneError{"unknown button: " + name};
}

void Mouse(const Args& a) {
    RequireArgs(a, 5);
    const std::string& action = a[1];
    // The form is "mouse ACTION BUTTON X Y [ctrl] [shift]". Coordinates and modifiers are parsed
    // before the action is checked, so a bad modifier is reported first.
    const int x = (int)ArgInt(a, 3), y = (int)ArgInt(a, 4);
    UINT mods = Modifiers(a, 5);
    if (action == "move") {
        // For a move, the button word means a button held during the move, and "none" is allowed
        // only here.
        if (a[2] == "left")
            mods |= MK_LBUTTON;
        else if (a[2] == "right")
            mods |= MK_RBUTTON;
        else if (a[2] != "none")
            throw SceneError{"unknown button: " + a[2]};
        qvheadless::MouseMove(x, y, mods);
        return;
    }
    const qvheadless::Button button = ParseButton(a[2]);
    if (action == "dblclick") {
        qvheadless::ForgetClick();
        qvheadless::DoubleClick(button, x, y, mods);
        return;
    }
    // Presses on separate lines never pair into a double click.
    qvheadless::ForgetClick();
    if (action == "down")
        qvheadless::MouseDown(button, x, y, mods);
    else if (action == "up")
        qvheadless::MouseUp(button, x, y, mods);
    else if (action == "click")
        qvheadless::Click(button, x, y, mods);
    else
        throw SceneError{"unknown mouse action: " + action};
}

void Press(const Args& a) {
    RequireArgs(a, 2);
    std::string name = a[1];
    UINT mods = 0;
    // Prefixes may repeat and appear in any order. For example, "ctrl+shift+z" and "shift+ctrl+z"
    // both give control plus shift with 'Z'.
    for (;;) {
        if (name.rfind("ctrl+", 0) == 0) {
            mods |= MK_CONTROL;
            name = name.substr(5);
        } else if (name.rfind("shift+", 0) == 0) {
            mods |= MK_SHIFT;
            name = name.substr(6);
        } else {
            break;
        }
    }
    static const std::map<std::string, UINT> keys = {
        {"delete", VK_DELETE}, {"left", VK_LEFT},     {"right", VK_RIGHT},    {"up", VK_UP},
        {"down", VK_DOWN},     {"escape", VK_ESCAPE}, {"return", VK_RETURN},  {"enter", VK_RETURN},
        {"space", VK_SPACE},   {"tab", VK_TAB},       {"backspace", VK_BACK}, {"home", VK_HOME},
        {"end", VK_END},       {"pageup", VK_PRIOR},  {"pagedown", VK_NEXT},  {"insert", VK_INSERT},
    };
    UINT vk;
    // Windows virtual-key codes for letters and digits equal the uppercase ASCII character. Only
    // lowercase letters are accepted, so "A" is reported as an unknown key.
    if (name.size() == 1 &&
        ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
        vk = (UINT)std::toupper((unsigned char)name[0]);
    else if (auto it = keys.find(name); it != keys.end())
        vk = it->second;
    else
        throw SceneError{"unknown key: " + name};
    qvheadless::KeyPress(vk, mods);
}

int TrackArg(const Args& a, size_t i) {
    const int64_t t = ArgInt(a, i);
    // Only tracks 0 to 9 are accepted before GetTrack is called.
    if (t < 0 || t > 9)
        throw SceneError{"track index out of range"};
    return (int)t;
}

void Print(CSceneContext& s, const Args& a) {
    RequireArgs(a, 2);
    std::ostream& out = s.Out();
    const std::string& what = a[1];
    if (what == "cursor") {
        out << "cursor " << qvheadless::CursorName() << '\n';
    } else if (what == "keys") {
        RequireArgs(a, 3);
        KeyList list;
        if (!KeyListFromName(a[2], list))
            throw SceneError{"unknown key list: " + a[2]};
        CQVDOMemKey& keys = s.Clip().Keys(list);
        int i = 0;
        // Handles are walked from the first key until NextKey returns a negative value. i is the
        // position in that walk, not the handle.
        for (int h = keys.FindKey(0, QVDOMEM_FIND_FIRST); h >= 0; h = keys.NextKey(h), ++i) {
            _QVDOMEMFloatKeyEdit k{};
            keys.GetKey(h, &k);
            out << "key " << a[2] << ' ' << i << " time=" << k.dwTime;
            for (int n = 0; n < 10; ++n)
                out << " v" << n << '=' << G(k.fValue[n]);
            out << " length=" << k.dwLength << " flags=" << k.dwFlags << '\n';
        }
    } else if (what == "frame") {
        CQVTMFrame& f = s.Frame();
        CRect rc;
        // Printed as the window's position and size along with the z-order button field.
        f.GetWindowRect(&rc);
        out << "frame x=" << rc.left << " y=" << rc.top << " w=" << rc.Width()
            << " h=" << rc.Height() << " zorder=" << f.m_nZOrderBtn << '\n';
    } else if (what == "scroll") {
        const CQVTMScroll* b = s.Frame().GetScroll();
        out << "scroll min=" << b->m_dwRangeMin << " max=" << b->m_dwRangeMax
            << " pos=" << b->m_dwPos << " page=" << b->m_dwPage << " thumbx=" << b->m_nThumbX
            << " thumbw=" << b->m_nThumbWidth << " minthumb=" << b->m_nMinThumbWidth
            << " mode=" << b->m_nDragMode << '\n';
    } else if (what == "track") {
        const int t = TrackArg(a, 2);
        CQVTMTrackBase* tr = s.Frame().GetTrack(t);
        CRect rc;
        tr->GetWindowRect(&rc);
        out << "track " << t << " visible=" << tr->m_bVisible << " last=" << tr->m_bLastVisible
            << " x=" << rc.left << " y=" << rc.top << " w=" << rc.Width() << " h=" << rc.Height()
            << " start=" << tr->m_nStartSample << " end=" << tr->m_nEndSample
            << " selstart=" << tr->m_nSelStart << " selend=" << tr->m_nSelEnd
            << " active=" << tr->m_bActive << " play=" << tr->m_nPlayPos
            << " overlap=" << tr->m_nOverlapPos << '\n';
    } else if (what == "items") {
        const int t = TrackArg(a, 2);
        const CQVTMItemArray& items = s.Frame().GetTrack(t)->m_arrItems;
        for (int i = 0; i < items.GetSize(); ++i) {
            const _QVTMTRACKITEM& it = items[i];
            out << "item " << t << ' ' << i << " order=" << it.nOrder << " x=" << it.nX
                << " state=" << it.nState << " start=" << it.nStartSample
                << " end=" << it.nEndSample << " p1=" << it.nParam1 << " p2=" << it.nParam2
                << " d=" << G(it.dParam) << " flags=" << it.nKeyFlags << '\n';
        }
    } else {
        throw SceneError{"unknown print: " + what};
    }
}

void RunLine(CSceneContext& s, const std::string& line) {
    // A line is skipped if it is blank or its first word starts with '#'. A '#' later in the line
    // is not treated as a comment.
    const Args a = Split(line);
    if (a.empty() || a[0][0] == '#')
        return;
    const std::string& verb = a[0];
    if (verb == "window") {
        s.SetWindowSize((int)ArgInt(a, 1), (int)ArgInt(a, 2));
    } else if (verb == "audio") {
        Audio(s, a, line);
    } else if (verb == "key") {
        Key(s, a);
    } else if (verb == "template") {
        Template(s, a);
    } else if (verb == "clipname") {
        // The rest of the line is kept with its inner spaces. An empty name is still added.
        std::string name = RestAfter(line, 1);
        s.Clip().ClipNames().Add(CString::FromUtf8(name));
    } else if (verb == "canapply") {
        s.Host().m_bCanApply = ArgInt(a, 1) != 0;
    } else if (verb == "bind") {
        // "bind" takes either no option or exactly "keep", and passes keep as the second BindData
        // argument.
        const bool keep = a.size() > 1 && a[1] == "keep";
        if (a.size() > 1 && !keep)
            throw SceneError{"unknown bind option: " + a[1]};
        s.Frame().BindData(s.Clip().Record(), keep);
    } else if (verb == "register") {
        s.Frame().RegistInterface(&s.Host());
    } else if (verb == "unregister") {
        s.Frame().RegistInterface(nullptr);
    } else if (verb == "call") {
        // These verbs create the control, together with its first pending-message pass, before
        // their own arguments are parsed.
        s.Frame();
        RunCall(s, Args(a.begin() + 1, a.end()));
    } else if (verb == "mouse") {
        s.Frame();
        Mouse(a);
    } else if (verb == "press") {
        s.Frame();
        Press(a);
    } else if (verb == "advance") {
        s.Frame();
        const int64_t ms = ArgInt(a, 1);
        if (ms < 0)
            throw SceneError{"negative time"};
        // The time is passed in milliseconds, and negative values are refused above.
        qvheadless::Advance((ULONGLONG)ms);
    } else if (verb == "probe") {
        s.Frame();
        const int x = (int)ArgInt(a, 1), y = (int)ArgInt(a, 2);
        // Pending messages are drained first, so the pixel reflects painting from earlier lines.
        qvheadless::ProcessPending();
        const COLORREF c = qvheadless::Pixel(x, y);
        if (c == CLR_INVALID)
            throw SceneError{"point outside the window"};
        s.Out() << "pixel " << x << ' ' << y << ' ' << Hex(c) << '\n';
    } else if (verb == "snapshot") {
        s.Frame();
        qvheadless::ProcessPending();
        const std::string path = RestAfter(line, 1);
        // An empty path or a failed write both produce the same error.
        if (path.empty() || !qvheadless::Snapshot(CString::FromUtf8(path)))
            throw SceneError{"cannot write " + path};
    } else if (verb == "print") {
        Print(s, a);
    } else {
        throw SceneError{"unknown verb: " + verb};
    }
}

} // namespace

int RunScene(std::istream& script, std::ostream& out) {
    // The platform is reset before the scene is built. The inner block destroys the scene, which
    // tears down its frame and resets the platform again, before the status is returned.
    qvheadless::Reset();
    int status = 0;
    {
        CSceneContext scene(out);
        std::string line;
        // Line numbers start at 1, so error lines count from the first script line.
        for (int number = 1; std::getline(script, line); ++number) {
            try {
                RunLine(scene, line);
            } catch (const SceneError& e) {
                out << "error " << number << ' ' << e.message << '\n';
                status = 1;
            } catch (const std::exception& e) {
                out << "error " << number << ' ' << e.what() << '\n';
                status = 1;
            }
            // Messages are processed only after the control exists, so setup lines never create
            // the window early.
            if (scene.HasFrame())
                qvheadless::ProcessPending();
        }
    }
    return status;
}

int RunSceneFile(const std::string& path, std::ostream& out) {
    std::ifstream in(path);
    if (!in) {
        out << "error 0 cannot open " << path << '\n';
        return 1;
    }
    return RunScene(in, out);
}
