/*
 * Covers screen areas with invisible windows and turns a press on one of them into a callback. The
 * first show() of a Shield creates its window and enters it in the PressFilter's table; later
 * calls move, raise and map that same window. Qt's event stream passes through the filter, which
 * looks up the event's window in the table and calls pressed() on the shield it finds. Shields
 * also report their window to the InputGrab service, when one is installed, as they appear and go.
 */
#include "platform/x11/x11inputshields.h"

#include "platform/inputgrab.h"
#include "platform/registry.h"
#include "platform/screengeometry.h"
#include "platform/x11/x11connection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>

namespace platform::x11 {

namespace {

class Shield;

// Routes button presses on shield windows to their shields. Installed once, on the first shield.
class PressFilter final : public QAbstractNativeEventFilter {
public:
    // Needs a live qGuiApp on its first call, which show() makes after it has a connection. The
    // filter is not deleted, so shields destroyed late can still reach the table.
    static PressFilter &instance()
    {
        static PressFilter *filter = [] {
            auto *f = new PressFilter;
            qGuiApp->installNativeEventFilter(f);
            return f;
        }();
        return *filter;
    }

    // Borrowed pointers: a shield takes its entry out in its destructor, so a press still queued
    // for a destroyed window finds nothing instead of a dangling pointer.
    QHash<xcb_window_t, Shield *> shields;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override;
};

class Shield final : public InputShield {
public:
    explicit Shield(std::function<void()> onPress) : m_onPress(std::move(onPress)) {}
    ~Shield() override
    {
        // Hiding first lets the grab drop the window while its id is still valid. Without qGuiApp
        // the window is left to the server, which destroys a client's windows when its connection
        // closes.
        hide();
        if (m_window != XCB_WINDOW_NONE && qGuiApp) {
            PressFilter::instance().shields.remove(m_window);
            if (Connection *c = Connection::get()) {
                xcb_destroy_window(c->xcb(), m_window);
                xcb_flush(c->xcb());
            }
        }
    }

    [[nodiscard]] bool show(const geo::Rect &frame) override
    {
        Connection *connection = Connection::get();
        if (!connection)
            return false;
        xcb_connection_t *c = connection->xcb();
        const QRect r = screens::fromSystem(frame);
        if (m_window == XCB_WINDOW_NONE) {
            m_window = xcb_generate_id(c);
            // The values must follow the order of the mask bits: override-redirect (1, on) comes
            // before the event mask.
            const uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS};
            // The protocol refuses a window of zero width or height, hence the minimum of 1 here
            // and in the resize below.
            xcb_create_window(c, 0, m_window, connection->root(), int16_t(r.x()), int16_t(r.y()),
                              uint16_t(qMax(1, r.width())), uint16_t(qMax(1, r.height())), 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                              XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
            PressFilter::instance().shields.insert(m_window, this);
        } else {
            const uint32_t geometry[] = {uint32_t(r.x()), uint32_t(r.y()), uint32_t(qMax(1, r.width())),
                                         uint32_t(qMax(1, r.height()))};
            xcb_configure_window(c, m_window,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                 geometry);
        }
        // Raised on each show, since other windows may have been stacked above it in the meantime.
        const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(c, m_window, XCB_CONFIG_WINDOW_STACK_MODE, above);
        xcb_map_window(c, m_window);
        xcb_flush(c);
        m_shown = true;
        if (auto *grab = platform::serviceIfInstalled<InputGrab>())
            grab->cover(m_window);
        return true;
    }

    void hide() override
    {
        if (!m_shown)
            return;
        // Cleared before anything else, so a second hide() does nothing and a press already on its
        // way is ignored by pressed().
        m_shown = false;
        if (auto *grab = platform::serviceIfInstalled<InputGrab>())
            grab->uncover(m_window);
        if (!qGuiApp)
            return;
        if (Connection *c = Connection::get()) {
            xcb_unmap_window(c->xcb(), m_window);
            xcb_flush(c->xcb());
        }
    }

    bool isShown() const override { return m_shown; }
    quintptr window() const override { return m_window; }

    void pressed()
    {
        if (m_shown && m_onPress)
            m_onPress();
    }

private:
    std::function<void()> m_onPress;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    bool m_shown = false;
};

bool PressFilter::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (type != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client; masking it off leaves the event's kind.
    if ((event->response_type & 0x7f) != XCB_BUTTON_PRESS)
        return false;
    auto *press = reinterpret_cast<xcb_button_press_event_t *>(event);
    Shield *shield = shields.value(press->event, nullptr);
    if (!shield)
        return false;
    // Buttons 4 to 7 are the wheel's steps, not presses: scrolling over another screen leaves the ring open.
    if (press->detail < 4 || press->detail > 7)
        shield->pressed();
    // Wheel steps on a shield end here too: they are swallowed without a callback, so Qt does not
    // see them.
    return true;
}

} // namespace

std::unique_ptr<InputShield> X11InputShields::make(std::function<void()> onPress)
{
    return std::make_unique<Shield>(std::move(onPress));
}

} // namespace platform::x11
