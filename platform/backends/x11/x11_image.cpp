// Client-side pictures of windows, and the conversion from surface pixels to the visual's.

#include "x11_image.h"
#include "x11_errors.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Where one colour channel sits in a visual's pixel. Place scales an 8-bit value to the channel's
// width: with 5 bits at shift 11, 200 becomes 25 shifted left 11; with 10 bits it is shifted left
// 2 instead.
struct Channel {
    int shift;
    int bits;
    unsigned long Place(unsigned v) const {
        unsigned long scaled = bits <= 8 ? v >> (8 - bits) : (unsigned long)v << (bits - 8);
        return scaled << shift;
    }
};

Channel ChannelOf(unsigned long mask) {
    // An empty mask gives 0 bits, so Place yields 0 for it.
    return Channel{mask ? std::countr_zero(mask) : 0, std::popcount(mask)};
}

} // namespace

QVX11Image::QVX11Image(QVX11Image&& other) noexcept {
    *this = std::move(other);
}

// The XImage and its attachment move over; other keeps no image, so its destructor frees nothing.
QVX11Image& QVX11Image::operator=(QVX11Image&& other) noexcept {
    if (this != &other) {
        Release();
        m_display = other.m_display;
        m_visual = other.m_visual;
        m_depth = other.m_depth;
        m_wantShm = other.m_wantShm;
        m_image = std::exchange(other.m_image, nullptr);
        m_segment = other.m_segment;
        m_attached = std::exchange(other.m_attached, false);
    }
    return *this;
}

QVX11Image::~QVX11Image() {
    Release();
}

// Drops any image; the next Put builds one for these settings.
void QVX11Image::Bind(Display* display, Visual* visual, int depth, bool shm) {
    Release();
    m_display = display;
    m_visual = visual;
    m_depth = depth;
    m_wantShm = shm;
}

void QVX11Image::Release() {
    if (!m_image)
        return;
    // The server is synced after the detach, so it has let go of the segment before the image and
    // the memory go.
    if (m_attached) {
        XShmDetach(m_display, &m_segment);
        XSync(m_display, False);
        XDestroyImage(m_image);
        shmdt(m_segment.shmaddr);
        m_attached = false;
    } else {
        XDestroyImage(m_image);
    }
    m_image = nullptr;
}

bool QVX11Image::Make(int width, int height) {
    Release();
    if (m_wantShm) {
        m_image = XShmCreateImage(m_display, m_visual, (unsigned)m_depth, ZPixmap, nullptr,
                                  &m_segment, (unsigned)width, (unsigned)height);
        // The segment is sized to the image's rows, bytes_per_line times height.
        int id = m_image ? shmget(IPC_PRIVATE, (size_t)m_image->bytes_per_line * (size_t)height,
                                  IPC_CREAT | 0600)
                         : -1;
        void* address = id >= 0 ? shmat(id, nullptr, 0) : (void*)-1;
        if (id >= 0)
            shmctl(id, IPC_RMID, nullptr); // goes once both sides have detached
        if (address != (void*)-1) {
            m_segment.shmid = id;
            m_segment.shmaddr = m_image->data = (char*)address;
            m_segment.readOnly = False;
            // The attach is judged by whether the recording handler counted a new error by the
            // time XSync returns.
            unsigned long errors = qvX11ErrorCount();
            XShmAttach(m_display, &m_segment);
            XSync(m_display, False);
            if (qvX11ErrorCount() == errors) {
                m_attached = true;
                return true;
            }
            shmdt(address);
        }
        if (m_image) {
            // The data pointer is cleared so destroying the image leaves the segment's memory
            // alone.
            m_image->data = nullptr;
            XDestroyImage(m_image);
            m_image = nullptr;
        }
        // A server that refuses once (a remote display) refuses always.
        m_wantShm = false;
    }
    // Rows are padded to 32 bits, and 0 lets Xlib work out bytes_per_line.
    m_image = XCreateImage(m_display, m_visual, (unsigned)m_depth, ZPixmap, 0, nullptr,
                           (unsigned)width, (unsigned)height, 32, 0);
    if (!m_image)
        return false;
    m_image->data = (char*)std::calloc((size_t)m_image->bytes_per_line, (size_t)height);
    if (!m_image->data) {
        XDestroyImage(m_image);
        m_image = nullptr;
        return false;
    }
    return true;
}

// The image is rebuilt whenever the surface's size changes; only rect, clipped to the surface, is
// converted and sent, and an empty rect sends nothing.
void QVX11Image::Put(Drawable window, const QVSurface& surface, const RECT& rect) {
    if (!m_display || surface.width <= 0 || surface.height <= 0)
        return;
    if (!m_image || m_image->width != surface.width || m_image->height != surface.height) {
        if (!Make(surface.width, surface.height))
            return;
    }
    int left = std::max<int>(rect.left, 0), top = std::max<int>(rect.top, 0);
    int right = std::min<int>(rect.right, surface.width);
    int bottom = std::min<int>(rect.bottom, surface.height);
    if (left >= right || top >= bottom)
        return;
    Channel r = ChannelOf(m_visual->red_mask), g = ChannelOf(m_visual->green_mask),
            b = ChannelOf(m_visual->blue_mask);
    // 32-bit pixels in the host's byte order are written as words; every other layout goes through
    // XPutPixel.
    bool direct =
        m_image->bits_per_pixel == 32 &&
        m_image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    for (int y = top; y < bottom; ++y) {
        const COLORREF* src = surface.Row(y);
        auto* row = (uint32_t*)(m_image->data + (size_t)y * (size_t)m_image->bytes_per_line);
        for (int x = left; x < right; ++x) {
            COLORREF c = src[x];
            // COLORREF keeps red in the low byte, then green, then blue: 0x00336699 gives red
            // 0x99, green 0x66 and blue 0x33.
            unsigned long pixel =
                r.Place(c & 0xFF) | g.Place((c >> 8) & 0xFF) | b.Place((c >> 16) & 0xFF);
            if (direct)
                row[x] = (uint32_t)pixel;
            else
                XPutPixel(m_image, x, y, pixel);
        }
    }
    GC gc = DefaultGC(m_display, DefaultScreen(m_display));
    unsigned w = (unsigned)(right - left), h = (unsigned)(bottom - top);
    if (m_attached) {
        XShmPutImage(m_display, window, gc, m_image, left, top, left, top, w, h, False);
        // The next fill must not overwrite what the server has yet to read.
        XSync(m_display, False);
    } else {
        XPutImage(m_display, window, gc, m_image, left, top, left, top, w, h);
    }
}
