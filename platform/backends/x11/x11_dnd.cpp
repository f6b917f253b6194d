// XDND (version 5) drop target: files dragged from another program reach the drop targets with
// live positions. Everything the source sends is checked; a source that misbehaves or vanishes
// ends its drag without harm.

#include "oledrop_internal.h"
#include "wnd_core.h"
#include "x11_backend.h"
#include "x11_urilist.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Enter messages carry the source's protocol version, and only versions in this range are taken;
// any other leaves no drag state.
constexpr long kMinXdndVersion = 3;
constexpr long kMaxXdndVersion = 5;
// A list longer than this is no set of files a person dragged.
constexpr long kMaxUriListBytes = 1 << 20;
// How long DndFetch waits for the source to answer the selection request, in milliseconds; after
// that the drag goes on without data.
constexpr ULONGLONG kFetchMs = 1000;
// The length argument of XGetWindowProperty counts 32-bit units, so at most this many type atoms
// are read from the source's type list.
constexpr unsigned long kMaxTypes = 256;

// Returns an empty string when gethostname fails. The zeroed buffer and the size one short of it
// keep the result terminated even if the name is cut off.
std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

} // namespace

void QVX11Backend::DndMessage(HWND, const XClientMessageEvent& ev) {
    Atom type = ev.message_type;
    // A target busy in a modal loop takes no drops, as it takes no input.
    if (ev.format != 32 || m_modal)
        return;
    if (type == m_atoms.xdndEnter) {
        // A new Enter first ends whatever drag was in progress, with qvDragLeave if that drag had
        // been entered, so two drags never share m_drag.
        DndLeave();
        // The version is the top byte of data.l[1], shifted as unsigned so the sign does not
        // spread; for example 0x05000001 gives version 5 with bit 0 set.
        long version = (long)((unsigned long)ev.data.l[1] >> 24);
        Window source = (Window)ev.data.l[0];
        // Rejected here, m_drag stays cleared by DndLeave, so every later Position or Drop fails
        // its source check and is ignored.
        if (version < kMinXdndVersion || version > kMaxXdndVersion || !source)
            return;
        m_drag.source = source;
        m_drag.target = ev.window;
        std::vector<Atom> offered;
        // Bit 0 says the source offers more than three types, which are then read from its
        // XdndTypeList property; otherwise data.l[2] to data.l[4] hold them.
        if (ev.data.l[1] & 1) {
            Atom actual = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            // On any failed check offered stays empty, so offersUris is false and the drag goes on
            // with no data; data is freed whenever Xlib returned it.
            if (XGetWindowProperty(m_display, source, m_atoms.xdndTypeList, 0, kMaxTypes, False,
                                   XA_ATOM, &actual, &format, &count, &after, &data) == Success &&
                actual == XA_ATOM && format == 32 && data) {
                auto* atoms = (const Atom*)data;
                offered.assign(atoms, atoms + count);
            }
            if (data)
                XFree(data);
        } else {
            for (int i = 2; i < 5; ++i)
                offered.push_back((Atom)ev.data.l[i]);
        }
        // Only the URI list is looked for; DndFetch asks for no other type.
        m_drag.offersUris =
            std::find(offered.begin(), offered.end(), m_atoms.uriList) != offered.end();
        // The source may vanish without a word; its destruction ends the drag.
        XSelectInput(m_display, source, StructureNotifyMask);
    } else if (type == m_atoms.xdndPosition) {
        DndPosition(ev);
    } else if (type == m_atoms.xdndLeave) {
        // A Leave naming any window other than the current source is ignored.
        if ((Window)ev.data.l[0] == m_drag.source)
            DndLeave();
    } else if (type == m_atoms.xdndDrop) {
        DndDrop(ev);
    }
}

// Asks the server for the pointer state at this moment, so the handlers see the buttons and keys
// held now, not those of the last input event. Only Buttons 1 and 3, Control and Shift are passed
// on, then qvKeyFlags() builds the result.
static DWORD KeysNow(Display* display, Window root) {
    Window rootOut, child;
    int rx, ry, wx, wy;
    unsigned mask = 0;
    XQueryPointer(display, root, &rootOut, &child, &rx, &ry, &wx, &wy, &mask);
    qvSetButtons(mask & Button1Mask, mask & Button3Mask);
    qvSetModifiers(mask & ControlMask, mask & ShiftMask);
    return qvKeyFlags();
}

void QVX11Backend::DndPosition(const XClientMessageEvent& ev) {
    // Messages from another source, or to another window than Enter named, are ignored.
    if (!m_drag.source || (Window)ev.data.l[0] != m_drag.source || ev.window != m_drag.target)
        return;
    // When TopOf finds nothing for the target, no handler is called and the status refuses.
    std::optional<HWND> top = TopOf(m_drag.target);
    // The selection is fetched once per drag, on the first Position, or on Drop if none came;
    // fetched is set even when no answer arrives, so a silent source is asked only once.
    if (!m_drag.fetched)
        DndFetch((Time)ev.data.l[3]);
    DROPEFFECT effect = DROPEFFECT_NONE;
    // Without data (no URI list offered, no local files in it, or no answer) the handlers never
    // see this drag and every status refuses.
    if (top && m_drag.data) {
        // data.l[2] packs the root position, x in the high 16 bits and y in the low; for example
        // 0x012C00C8 gives x 300 and y 200.
        int rx = (int)(((unsigned long)ev.data.l[2] >> 16) & 0xFFFF);
        int ry = (int)((unsigned long)ev.data.l[2] & 0xFFFF);
        int wx = 0, wy = 0;
        Window child;
        XTranslateCoordinates(m_display, m_root, m_drag.target, rx, ry, &wx, &wy, &child);
        POINT screen = ScreenPoint(*top, wx, wy);
        DWORD keys = KeysNow(m_display, m_root);
        qvWindows().pointer = screen;
        // The first accepted position sends qvDragEnter and each later one qvDragOver; entered
        // records that a leave or drop is owed.
        effect = m_drag.entered ? qvDragOver(screen, keys, m_drag.data.get())
                                : qvDragEnter(screen, keys, m_drag.data.get());
        m_drag.entered = true;
        // The drop is reported at this point, since DndDrop reads no coordinates from its message.
        m_drag.last = screen;
    }
    // Stored for DndDrop, which drops only when the last status accepted. In the reply flags bit 0
    // means accept, so 3 is accept with live positions and 2 a refusal.
    m_drag.effect = effect;
    // Bit 1 asks for a position message on every move, so targets see live positions.
    DndReply(m_atoms.xdndStatus, effect ? 3 : 2, effect);
}

void QVX11Backend::DndDrop(const XClientMessageEvent& ev) {
    // The same source and target check as DndPosition.
    if (!m_drag.source || (Window)ev.data.l[0] != m_drag.source || ev.window != m_drag.target)
        return;
    if (!m_drag.fetched)
        DndFetch((Time)ev.data.l[2]);
    // Held here: a handler may end the drag state (destroying its window) while it reads them.
    std::unique_ptr<COleDataObject> data = std::move(m_drag.data);
    BOOL accepted = FALSE;
    // TopOf is asked again because the target window may have gone since the last position.
    if (data && m_drag.entered && TopOf(m_drag.target) && m_drag.effect != DROPEFFECT_NONE) {
        // Cleared before qvDrop, so the block below does not also send a leave after a drop.
        m_drag.entered = false;
        accepted = qvDrop(m_drag.last, KeysNow(m_display, m_root), data.get());
    }
    // Reached when the drop was refused: a target that saw an enter gets a leave instead.
    if (m_drag.entered) {
        m_drag.entered = false;
        qvDragLeave();
    }
    // Bit 0 of the finished flags reports success; the action is sent only for an accepted drop.
    DndReply(m_atoms.xdndFinished, accepted ? 1 : 0, accepted ? m_drag.effect : DROPEFFECT_NONE);
    XSelectInput(m_display, m_drag.source, NoEventMask);
    // Resetting ends the drag; the data object moved out above is destroyed when data goes out of
    // scope.
    m_drag = QVX11Drag{};
}

// Does nothing without a drag. A leave goes to the handlers only if an enter did, then the source
// is no longer watched and all state, fetched data included, is dropped.
void QVX11Backend::DndLeave() {
    if (!m_drag.source)
        return;
    if (m_drag.entered)
        qvDragLeave();
    XSelectInput(m_display, m_drag.source, NoEventMask);
    m_drag = QVX11Drag{};
}

void QVX11Backend::DndSourceGone(Window w) {
    // Unlike DndLeave this calls no XSelectInput, as the window is gone; a zero window never
    // matches.
    if (w && w == m_drag.source) {
        // Nothing can be sent to it any more.
        if (m_drag.entered)
            qvDragLeave();
        m_drag = QVX11Drag{};
    }
}

// The request converts XdndSelection to the URI list into dropProperty on the target window. Only
// a list naming at least one local file creates m_drag.data.
void QVX11Backend::DndFetch(Time time) {
    m_drag.fetched = true;
    if (!m_drag.offersUris)
        return;
    Window target = m_drag.target;
    // Cleared first, so nothing left from an earlier transfer sits in the property.
    XDeleteProperty(m_display, target, m_atoms.dropProperty);
    XConvertSelection(m_display, m_atoms.xdndSelection, m_atoms.uriList, m_atoms.dropProperty,
                      target, time);
    // Flushed so the request leaves now rather than waiting in Xlib's buffer while this waits for
    // the answer.
    XFlush(m_display);
    // Only the answer is taken from the queue; everything else waits its turn.
    ULONGLONG deadline = Now() + kFetchMs;
    XEvent ev;
    bool answered = false;
    for (;;) {
        // XCheckTypedWindowEvent also reads what has arrived on the connection, and poll wakes on
        // any incoming data, so the loop re-checks until the answer or the deadline.
        if (XCheckTypedWindowEvent(m_display, target, SelectionNotify, &ev)) {
            answered = true;
            break;
        }
        ULONGLONG now = Now();
        if (now >= deadline)
            break;
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        // The wait is the time left; for example 400 ms after the request it is 600 ms.
        poll(&fd, 1, (int)(deadline - now));
    }
    // A property of None means the source refused the conversion.
    if (!answered || ev.xselection.property == None)
        return;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* bytes = nullptr;
    // The length is in 32-bit units, so at most kMaxUriListBytes bytes are read; a longer list
    // leaves after nonzero and is rejected below.
    int status =
        XGetWindowProperty(m_display, target, m_atoms.dropProperty, 0, kMaxUriListBytes / 4, False,
                           AnyPropertyType, &actual, &format, &count, &after, &bytes);
    // Deleted once read, so the next drag starts with an empty property.
    XDeleteProperty(m_display, target, m_atoms.dropProperty);
    // Format 8 only: an incremental transfer (format 32) is a list too long to be files.
    if (status == Success && bytes && format == 8 && after == 0) {
        // With format 8, count is the number of bytes.
        std::vector<CString> files =
            qvLocalFilesOfUriList(std::string_view((const char*)bytes, count), HostName());
        // A list with no local file for this host leaves data null, so every position refuses.
        if (!files.empty()) {
            m_drag.data = std::make_unique<COleDataObject>();
            m_drag.data->SetFiles(files);
        }
    }
    if (bytes)
        XFree(bytes);
}

// Only one action is sent, chosen copy before move before link: COPY|MOVE gives copy. A status
// carries it in data.l[4], a finished message in data.l[2]; both put the target in data.l[0] and
// the flags in data.l[1].
void QVX11Backend::DndReply(Atom type, long flags, DROPEFFECT effect) {
    Atom action = None;
    if (effect & DROPEFFECT_COPY)
        action = m_atoms.xdndActionCopy;
    else if (effect & DROPEFFECT_MOVE)
        action = m_atoms.xdndActionMove;
    else if (effect & DROPEFFECT_LINK)
        action = m_atoms.xdndActionLink;
    XEvent ev{};
    XClientMessageEvent& m = ev.xclient;
    m.type = ClientMessage;
    m.display = m_display;
    m.window = m_drag.source;
    m.message_type = type;
    m.format = 32;
    m.data.l[0] = (long)m_drag.target;
    m.data.l[1] = flags;
    if (type == m_atoms.xdndStatus)
        m.data.l[4] = (long)action;
    else
        m.data.l[2] = (long)action;
    // Sent straight to the source window with no event mask, then flushed so it leaves at once.
    XSendEvent(m_display, m_drag.source, False, NoEventMask, &ev);
    XFlush(m_display);
}
