// Window thumbnails from a real X server: a window of one colour gives a picture of that colour, read off
// the screen, and read through Composite when a compositing manager runs, even while another window covers it.
#include "platform/registry.h"
#include "platform/workspace.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11windowcapture.h"
#include "platform/x11/x11windowserver.h"
#include "system/thumbnailcache.h"
#include "system/windowsource.h"

#include "testclient.h"
#include "testrunner.h"

#include <QScopeGuard>
#include <QTest>

#include <xcb/composite.h>

using platform::ScopedService;
namespace x11 = platform::x11;

namespace {

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
}

// Stands in for a compositing manager: owns _NET_WM_CM_S0 and has the server draw every top-level window
// off screen (automatic redirection), as a compositor's redirection does.
class StandInCompositor final {
public:
    explicit StandInCompositor(x11::Connection &c) : m_c(c)
    {
        xcb_connection_t *x = c.xcb();
        m_window = xcb_generate_id(x);
        xcb_create_window(x, XCB_COPY_FROM_PARENT, m_window, c.root(), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        x11::Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 13, "_NET_WM_CM_S0"), nullptr));
        m_selection = atom->atom;
        xcb_set_selection_owner(x, m_window, m_selection, XCB_CURRENT_TIME);
        x11::Reply<xcb_composite_query_version_reply_t>(
            xcb_composite_query_version_reply(x, xcb_composite_query_version(x, 0, 4), nullptr));
        xcb_composite_redirect_subwindows(x, c.root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        xcb_flush(x);
    }
    ~StandInCompositor()
    {
        xcb_connection_t *x = m_c.xcb();
        xcb_composite_unredirect_subwindows(x, m_c.root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        xcb_set_selection_owner(x, XCB_WINDOW_NONE, m_selection, XCB_CURRENT_TIME);
        xcb_destroy_window(x, m_window);
        xcb_flush(x);
    }

private:
    x11::Connection &m_c;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
};

} // namespace

class ThumbnailsX11Test final : public QObject {
    Q_OBJECT

    TestClient m_client;
    std::unique_ptr<ScopedService<platform::WindowServer>> m_server;
    std::unique_ptr<ScopedService<platform::WindowCapture>> m_capture;

    QImage picture(quint32 window)
    {
        ThumbnailCache::Services s;
        s.showsThumbnails = [] { return true; };
        s.freshFor = [] { return std::optional<double>(0.0); };
        ThumbnailCache cache(s);
        bool updated = false;
        QObject::connect(&cache, &ThumbnailCache::updated, [&] { updated = true; });
        cache.request({window});
        [&] { QTRY_VERIFY_WITH_TIMEOUT(updated, 10000); }();
        return cache.image(window).value_or(QImage());
    }

private slots:
    void initTestCase()
    {
        x11::Connection *c = x11::Connection::get();
        QVERIFY2(c, "needs the xcb platform and an X display");
        QTRY_VERIFY_WITH_TIMEOUT(c->windowManagerCheck().has_value(), 15000);
        m_server = std::make_unique<ScopedService<platform::WindowServer>>(std::make_unique<platform::X11WindowServer>());
        m_capture = std::make_unique<ScopedService<platform::WindowCapture>>(std::make_unique<x11::X11WindowCapture>());
        QVERIFY(m_client.start({"fill:#d02030:Red", "fill:#20c040:Green"}));
        QTRY_COMPARE_WITH_TIMEOUT(WindowSource::windows(m_client.pid()).size(), qsizetype(2), 15000);
    }
    void cleanupTestCase() { m_client.stop(); }

    void aWindowOfOneColourGivesThatColour()
    {
        const quint32 red = m_client.id("Red");
        // Bring it to the front, so that the screen shows it whole.
        // The window manager may still be handing the focus to the windows just mapped: ask until it holds.
        QTRY_VERIFY_WITH_TIMEOUT((WindowSource::raise(WindowInfo{"Red", false, red, red}, platform::RunningApp{}),
                                  QTest::qWait(200), platform::service<platform::WindowServer>().activeWindow() == red),
                                 15000);
        // The client paints after the raise: wait for the picture to show it.
        QImage image;
        QTRY_VERIFY2_WITH_TIMEOUT((image = picture(red), near(image.pixelColor(200, 150), QColor("#d02030"))),
                                  qPrintable(image.pixelColor(200, 150).name()), 10000);
        QCOMPARE(image.size(), QSize(400, 300)); // narrower than 640: its own size
        QVERIFY(near(image.pixelColor(10, 10), QColor("#d02030")));
    }

    void aCoveredWindowThroughComposite()
    {
        x11::Connection *c = x11::Connection::get();
        const xcb_query_extension_reply_t *composite = xcb_get_extension_data(c->xcb(), &xcb_composite_id);
        if (!composite || !composite->present)
            QSKIP("the X server has no Composite extension");
        const quint32 red = m_client.id("Red"), green = m_client.id("Green");
        StandInCompositor compositor(*c);
        // Green exactly over red, in front.
        auto &server = platform::service<platform::WindowServer>();
        const geo::Rect frame = *server.frame(red);
        QVERIFY(server.moveResize(green, frame.origin, frame.size));
        QTRY_VERIFY_WITH_TIMEOUT((server.activate(green), QTest::qWait(200), server.activeWindow() == green), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(server.frame(green), std::optional(frame), 10000);
        QImage image;
        QTRY_VERIFY2_WITH_TIMEOUT((image = picture(red), near(image.pixelColor(200, 150), QColor("#d02030"))),
                                  qPrintable(image.pixelColor(200, 150).name()), 10000);
    }

    // Without a compositing manager a covered window's picture is its own: never the window in front of it,
    // never black. Its first capture, while shown whole, has the server keep its picture from then on.
    void aCoveredWindowWithoutACompositor()
    {
        x11::Connection *c = x11::Connection::get();
        const xcb_query_extension_reply_t *composite = xcb_get_extension_data(c->xcb(), &xcb_composite_id);
        if (!composite || !composite->present)
            QSKIP("the X server has no Composite extension");
        TestClient client;
        QVERIFY(client.start({"fill:#2040d0:Blue", "fill:#e0e020:Yellow"}));
        const quint32 blue = client.id("Blue"), yellow = client.id("Yellow");
        auto &server = platform::service<platform::WindowServer>();
        platform::x11::X11WindowCapture capture; // a fresh connection: nothing of this window redirected yet
        // Yellow exactly over blue, in front.
        const geo::Rect frame = *server.frame(blue);
        QVERIFY(server.moveResize(yellow, frame.origin, frame.size));
        QTRY_VERIFY_WITH_TIMEOUT((server.activate(yellow), QTest::qWait(200), server.activeWindow() == yellow), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(server.frame(yellow), std::optional(frame), 10000);
        // Covered at its first capture: no picture rather than another window's pixels.
        const std::optional<QImage> first = capture.capture(blue, QSize(400, 300));
        QVERIFY2(!first || near(first->pixelColor(200, 150), QColor("#2040d0")),
                 first ? qPrintable(first->pixelColor(200, 150).name()) : "none");
        // From then on its own picture, covered as it is.
        std::optional<QImage> image;
        QTRY_VERIFY2_WITH_TIMEOUT((image = capture.capture(blue, QSize(400, 300)), image && near(image->pixelColor(200, 150), QColor("#2040d0"))),
                                  image ? qPrintable(image->pixelColor(200, 150).name()) : "none", 10000);
        QVERIFY(near(image->pixelColor(5, 5), QColor("#2040d0")));
    }

    // A window far larger than any screen, drawn off screen by the compositor: its thumbnail is read band by
    // band, the halves in their places, and what stays attached is one band at most, not the whole picture.
    void aHugeWindowCostsOneBand()
    {
        x11::Connection *c = x11::Connection::get();
        const xcb_query_extension_reply_t *composite = xcb_get_extension_data(c->xcb(), &xcb_composite_id);
        if (!composite || !composite->present)
            QSKIP("the X server has no Composite extension");
        StandInCompositor compositor(*c);
        xcb_connection_t *x = c->xcb();
        const int width = 6000, height = 5000;
        // Override-redirect: no window manager frames or moves it. Red above, blue below (a child window).
        const xcb_window_t window = xcb_generate_id(x), lower = xcb_generate_id(x);
        const uint32_t red[] = {0xd02030, 1}, blue[] = {0x2040d0};
        xcb_create_window(x, XCB_COPY_FROM_PARENT, window, c->root(), 0, 0, width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, red);
        xcb_create_window(x, XCB_COPY_FROM_PARENT, lower, window, 0, height / 2, width, height / 2, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, blue);
        xcb_map_window(x, lower);
        xcb_map_window(x, window);
        xcb_flush(x);
        const auto destroy = qScopeGuard([&] {
            xcb_destroy_window(x, window);
            xcb_flush(x);
        });

        x11::X11WindowCapture capture;
        std::optional<QImage> image;
        QTRY_VERIFY_WITH_TIMEOUT((image = capture.capture(window, QSize(640, 480))).has_value(), 10000);
        QCOMPARE(image->size(), QSize(576, 480));
        QTRY_VERIFY2_WITH_TIMEOUT((image = capture.capture(window, QSize(640, 480)), near(image->pixelColor(288, 100), QColor("#d02030"))),
                                  qPrintable(image->pixelColor(288, 100).name()), 10000);
        for (const QPoint at : {QPoint(2, 2), QPoint(573, 200), QPoint(288, 236)})
            QVERIFY2(near(image->pixelColor(at), QColor("#d02030")), qPrintable(image->pixelColor(at).name()));
        for (const QPoint at : {QPoint(2, 244), QPoint(573, 400), QPoint(288, 477)})
            QVERIFY2(near(image->pixelColor(at), QColor("#2040d0")), qPrintable(image->pixelColor(at).name()));
        QVERIFY(capture.sharedBytes() <= x11::X11WindowCapture::bandBytes);
    }

    void nothingForWindowsNotShown()
    {
        platform::WindowCapture &capture = platform::service<platform::WindowCapture>();
        QVERIFY(!capture.capture(0x7fffff0, QSize(100, 100))); // no such window
        const quint32 green = m_client.id("Green");
        QVERIFY(capture.capturable().contains(green));
        platform::service<platform::WindowServer>().minimize(green);
        QTRY_VERIFY_WITH_TIMEOUT(!capture.capturable().contains(green), 10000);
        QVERIFY(!capture.capture(green, QSize(100, 100)));
    }
};

ONDREL_TEST(ThumbnailsX11Test)
#include "tst_thumbnails_x11.moc"
