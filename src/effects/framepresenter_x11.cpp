/*
 * Makes the three MIT-SHM frame buffers of FramePresenter for a widget on X11 and hands them to
 * the X server. make checks the platform and window. setUp creates and attaches one shared segment
 * per buffer and wraps each in a QImage, and a worker then pre-faults their pages. present sends
 * one ShmPutImage per changed rectangle, followed by a GetInputFocus request. waitUntilFree first
 * waits for the pre-faulting worker, then blocks on that request's reply, which comes only once
 * the server has handled the puts before it.
 */
#include "effects/framepresenter.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <array>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

// MIT-SHM frame buffers. Each buffer is a System V segment that the X server
// attaches read-only; ShmPutImage copies it into the window while we draw
// the next frames into the others. A GetInputFocus round trip sent after
// each put marks when the server has read the buffer (requests are handled
// in order), so a buffer is written again only after its reply came.

namespace gd {

namespace {

class X11FramePresenter final : public FramePresenter {
public:
    // Joins the page-populating worker first, since it may still be writing the segments; each
    // mapped buffer then waits for its last put to be read before the server detaches it, so the
    // server never reads a segment that is gone.
    ~X11FramePresenter() override
    {
        if (m_populating.joinable())
            m_populating.join();
        for (Buffer& buffer : m_buffers) {
            if (!buffer.address)
                continue;
            waitUntilFreeBuffer(buffer);
            if (buffer.attached)
                xcb_shm_detach(m_connection, buffer.segment);
            // The segment was marked for removal in setUp, so this last local detach lets the
            // system free it once the server has detached too.
            shmdt(buffer.address);
        }
        if (m_gc)
            xcb_free_gc(m_connection, m_gc);
        xcb_flush(m_connection);
    }

    static std::unique_ptr<FramePresenter> make(QWidget& widget)
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection())
            return nullptr;
        QWidget* top = widget.window();
        // Buffers are sized in device pixels equal to the widget's logical size, which holds only
        // at a device pixel ratio of 1.
        if (widget.size().isEmpty() || !qFuzzyCompare(widget.devicePixelRatioF(), 1.0) || !top->windowHandle())
            return nullptr;
        xcb_connection_t* connection = x11->connection();
        std::unique_ptr<X11FramePresenter> presenter(new X11FramePresenter(connection));
        // A failed setUp drops the partly built presenter here, and its destructor releases
        // whatever was already mapped or attached.
        if (!presenter->setUp(widget))
            return nullptr;
        return presenter;
    }

    bool fits(const QWidget& widget) const override
    {
        // Any move within the top-level window, any resize or a new native window makes these
        // buffers wrong for the widget.
        return widget.window()->winId() == m_window && widget.mapTo(widget.window(), QPoint()) == m_offset
            && widget.size() == m_size;
    }

    QImage& image(int index) override { return m_buffers[size_t(index) % BufferCount].image; }

    void present(int index) override { present(index, std::vector<QRect>{QRect(QPoint(0, 0), m_size)}); }

    void present(int index, const std::vector<QRect>& parts) override
    {
        Buffer& buffer = m_buffers[size_t(index) % BufferCount];
        bool put = false;
        for (const QRect& changed : parts) {
            const QRect part = changed.intersected(QRect(QPoint(0, 0), m_size));
            if (part.isEmpty())
                continue;
            // the server copies only the parts that changed: a wipe's band, a cover's picture
            xcb_shm_put_image(m_connection, m_window, m_gc, quint16(m_size.width()), quint16(m_size.height()),
                              quint16(part.x()), quint16(part.y()), quint16(part.width()), quint16(part.height()),
                              qint16(m_offset.x() + part.x()), qint16(m_offset.y() + part.y()), m_depth,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, 0, buffer.segment, 0);
            put = true;
        }
        // With nothing put, no fence is sent and an earlier pending fence of this buffer stays in
        // force.
        if (!put)
            return; // the window shows this frame already
        // GetInputFocus has a reply, and the server handles this connection's requests in order,
        // so its reply marks that every put above has been read from the segment.
        buffer.fence = xcb_get_input_focus(m_connection);
        buffer.pending = true;
        // Flushes so the server starts copying at once while the caller draws into another buffer.
        xcb_flush(m_connection);
    }

    void waitUntilFree(int index) override
    {
        // No frame is drawn into a segment while the populating worker may still be touching it.
        waitUntilPopulated();
        waitUntilFreeBuffer(m_buffers[size_t(index) % BufferCount]);
    }

private:
    struct Buffer {
        void* address = nullptr;
        xcb_shm_seg_t segment = 0;
        bool attached = false;
        QImage image;
        xcb_get_input_focus_cookie_t fence{};
        bool pending = false;
    };

    explicit X11FramePresenter(xcb_connection_t* connection) : m_connection(connection) {}

    // A fresh segment's pages are made on first write, a few milliseconds per
    // megabyte: done here on a worker, before the first frames need them.
    void populate(size_t bytes)
    {
        // The worker captures this; the destructor joins it before unmapping anything.
        m_populating = std::thread([this, bytes] {
            const size_t page = size_t(sysconf(_SC_PAGESIZE));
            for (Buffer& buffer : m_buffers) {
                // Kernels without MADV_POPULATE_WRITE fail this call, and the loop below then
                // writes one byte per page instead; volatile keeps those writes from being
                // dropped.
                if (madvise(buffer.address, bytes, MADV_POPULATE_WRITE) == 0)
                    continue;
                auto* bytesOf = static_cast<volatile uchar*>(buffer.address); // an older kernel: touch each page
                for (size_t at = 0; at < bytes; at += page)
                    bytesOf[at] = 0;
            }
            {
                // The flag is set under the mutex before notifying, so a waiter checking it cannot
                // miss the wake-up.
                std::lock_guard<std::mutex> lock(m_populateMutex);
                m_populated = true;
            }
            m_populatedChanged.notify_all();
        });
    }

    void waitUntilPopulated()
    {
        std::unique_lock<std::mutex> lock(m_populateMutex);
        m_populatedChanged.wait(lock, [this] { return m_populated; });
    }

    void waitUntilFreeBuffer(Buffer& buffer)
    {
        if (!buffer.pending)
            return;
        // Only the reply's arrival matters; its content is freed unread.
        std::free(xcb_get_input_focus_reply(m_connection, buffer.fence, nullptr));
        buffer.pending = false;
    }

    bool setUp(QWidget& widget)
    {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_shm_id);
        if (!extension || !extension->present)
            return false;
        QWidget* top = widget.window();
        m_window = xcb_window_t(top->winId());
        m_offset = widget.mapTo(top, QPoint());
        m_size = widget.size();
        // The put request carries 16-bit coordinates and sizes, so a widget reaching left of or
        // above the window, or wider or taller than 32767, is refused.
        if (m_offset.x() < 0 || m_offset.y() < 0 || m_size.width() > 32767 || m_size.height() > 32767)
            return false;

        // the window's pixels must be what a Format_RGB32 line holds: 32 bits,
        // least significant byte first, red/green/blue masks of 24-bit colour
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_window), nullptr);
        if (!geometry)
            return false;
        m_depth = geometry->depth;
        std::free(geometry);
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        // The server must take pixel bytes least significant first, and the window must be 24 or
        // 32 bits deep.
        if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || (m_depth != 24 && m_depth != 32))
            return false;
        bool thirtyTwoBits = false;
        // The pixmap format for this depth decides storage: a 24-bit window qualifies only when it
        // stores 32 bits per pixel.
        for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
            if (formats.data->depth == m_depth)
                thirtyTwoBits = formats.data->bits_per_pixel == 32;
        if (!thirtyTwoBits || !hasRgbVisual(setup))
            return false;

        // The graphics context is created on the window so it matches its depth; graphics
        // exposures are turned off.
        m_gc = xcb_generate_id(m_connection);
        const quint32 noExposures = 0;
        xcb_create_gc(m_connection, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);

        // Four bytes a pixel with no row padding, matching the stride given to the images below:
        // 1920 by 1080 gives 8294400 bytes per buffer.
        const size_t bytes = size_t(m_size.width()) * size_t(m_size.height()) * 4;
        for (Buffer& buffer : m_buffers) {
            // private to this user; removed as soon as the server holds it
            const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            if (id < 0)
                return false;
            void* address = shmat(id, nullptr, 0);
            if (address == reinterpret_cast<void*>(-1)) {
                // Removes the unmapped segment so it does not linger; buffers set up earlier are
                // released by the destructor.
                shmctl(id, IPC_RMID, nullptr);
                return false;
            }
            buffer.address = address;
            buffer.segment = xcb_generate_id(m_connection);
            // A checked, read-only attach: the round trip reports here whether the server could
            // attach the segment.
            xcb_generic_error_t* error =
                xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, buffer.segment, quint32(id), 1));
            // Marked for removal right after the server attached it: the segment stays while
            // mapped and is freed once both sides detach.
            shmctl(id, IPC_RMID, nullptr);
            if (error) {
                std::free(error);
                return false;
            }
            buffer.attached = true;
            // The image wraps the segment without owning it, so it is valid only while the
            // presenter lives.
            buffer.image = QImage(static_cast<uchar*>(address), m_size.width(), m_size.height(),
                                  m_size.width() * 4, QImage::Format_RGB32);
        }
        populate(bytes);
        return true;
    }

    // The window's visual keeps red, green and blue where Format_RGB32 does.
    bool hasRgbVisual(const xcb_setup_t* setup) const
    {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, m_window), nullptr);
        if (!attributes)
            return false;
        const xcb_visualid_t visual = attributes->visual;
        std::free(attributes);
        // Searches every screen's depths for the window's visual; only a true-colour visual with
        // these masks places red, green and blue where a Format_RGB32 pixel has them.
        for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens))
            for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths))
                for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                     xcb_visualtype_next(&visuals))
                    if (visuals.data->visual_id == visual)
                        return visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR
                            && visuals.data->red_mask == 0xff0000 && visuals.data->green_mask == 0x00ff00
                            && visuals.data->blue_mask == 0x0000ff;
        return false;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_window = 0;
    xcb_gcontext_t m_gc = 0;
    quint8 m_depth = 24;
    QPoint m_offset;
    QSize m_size;
    std::array<Buffer, BufferCount> m_buffers;
    std::thread m_populating;
    std::mutex m_populateMutex;
    std::condition_variable m_populatedChanged;
    bool m_populated = false;
};

} // namespace

std::unique_ptr<FramePresenter> FramePresenter::create(QWidget& widget)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return X11FramePresenter::make(widget);
}

} // namespace gd
