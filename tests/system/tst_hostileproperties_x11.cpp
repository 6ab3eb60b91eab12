// Another client on the display sets the root's and its own window's properties to values no window manager
// would: what we read stays bounded and our arithmetic stays defined.
#include "platform/registry.h"
#include "platform/x11/x11bounds.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11desktopserver.h"
#include "platform/x11/x11windowserver.h"
#include "system/desktops.h"

#include "temphome.h"
#include "testclient.h"
#include "testrunner.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace x11 = platform::x11;

namespace {

// Sets a property as a hostile client would, and puts back what was there when it goes.
class PlantedProperty final {
public:
    PlantedProperty(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, quint8 format, const QByteArray &data)
        : m_window(window), m_name(name)
    {
        x11::Connection *c = x11::Connection::get();
        m_saved = c->property(window, name);
        put(type, format, data);
    }
    ~PlantedProperty()
    {
        x11::Connection *c = x11::Connection::get();
        if (m_saved)
            put(m_saved->type, m_saved->format, m_saved->data);
        else
            xcb_delete_property(c->xcb(), m_window, m_name);
        xcb_flush(c->xcb());
    }

private:
    void put(xcb_atom_t type, quint8 format, const QByteArray &data)
    {
        x11::Connection *c = x11::Connection::get();
        const quint32 units = quint32(data.size()) / (format / 8);
        xcb_change_property(c->xcb(), XCB_PROP_MODE_REPLACE, m_window, m_name, type, format, units, data.constData());
        // A reply on the same connection comes after the change has been made.
        c->property(m_window, m_name);
    }

    xcb_window_t m_window;
    xcb_atom_t m_name;
    std::optional<x11::Property> m_saved;
};

QByteArray cardinals(std::initializer_list<quint32> values)
{
    return QByteArray(reinterpret_cast<const char *>(std::data(values)), qsizetype(values.size() * 4));
}

} // namespace

class HostilePropertiesX11Test final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        x11::Connection *c = x11::Connection::get();
        QVERIFY2(c, "needs the xcb platform and an X display");
        QTRY_VERIFY_WITH_TIMEOUT(c->windowManagerCheck().has_value(), 15000);
    }

    void desktopCountFromTheRootIsBounded()
    {
        x11::Connection *c = x11::Connection::get();
        const PlantedProperty count(c->root(), c->atom(x11::Atom::NET_NUMBER_OF_DESKTOPS), XCB_ATOM_CARDINAL, 32,
                                    cardinals({0x7FFFFFFFu}));
        const PlantedProperty names(c->root(), c->atom(x11::Atom::NET_DESKTOP_NAMES), c->atom(x11::Atom::UTF8_STRING),
                                    8, QByteArray(200'000, '\0'));
        const PlantedProperty current(c->root(), c->atom(x11::Atom::NET_CURRENT_DESKTOP), XCB_ATOM_CARDINAL, 32,
                                      cardinals({0xFFFFFFF0u}));
        platform::ScopedService<platform::DesktopServer> service(std::make_unique<platform::X11DesktopServer>());
        const auto &desktops = platform::service<platform::DesktopServer>();
        QCOMPARE(desktops.count(), x11::maxDesktops);
        QCOMPARE(desktops.current(), std::nullopt);
        QCOMPARE(desktops.names().size(), x11::maxDesktops);
        const QList<Desktops::Display> displays = Desktops::displays();
        QCOMPARE(displays.size(), 1);
        QCOMPARE(displays.first().spaces.size(), x11::maxDesktops);
        QCOMPARE(displays.first().currentIndex(), std::nullopt);

        // The program that draws the ring with its Desktops item, as a user runs it on this display.
        TempHome home;
        const QString out = home.filePath(QStringLiteral("desktops.png"));
        QProcess snapshot;
        snapshot.start(QStringLiteral(ONDREL_BINARY), {QStringLiteral("--snapshot"), out, QStringLiteral("desktops")});
        QVERIFY(snapshot.waitForFinished(60000));
        QCOMPARE(snapshot.exitCode(), 0);
        QVERIFY(!QImage(out).isNull());
    }

    void frameExtentsPastAnIntStayWithinAFrame()
    {
        TestClient client;
        QVERIFY(client.start({QStringLiteral("Framed")}));
        const xcb_window_t id = client.id(QStringLiteral("Framed"));
        platform::X11WindowServer server;
        const auto listed = [&]() -> std::optional<platform::WindowServer::Window> {
            for (const auto &w : server.windows())
                if (w.id == id)
                    return w;
            return std::nullopt;
        };
        // Once the window manager has framed the window, its extents are replaced by the client's own.
        QTRY_VERIFY_WITH_TIMEOUT(listed() && listed()->frame, 15000);
        const geo::Rect framed = *listed()->frame;
        x11::Connection *c = x11::Connection::get();
        const xcb_atom_t extents = c->atom(x11::Atom::NET_FRAME_EXTENTS);
        QVERIFY(c->property(id, extents));
        const PlantedProperty planted(id, extents, XCB_ATOM_CARDINAL, 32,
                                      cardinals({0x80000000u, 0x80000000u, 0xFFFFFFFFu, 0x80000000u}));

        const auto window = listed();
        QVERIFY(window && window->frame);
        const std::optional<geo::Rect> frame = server.frame(id);
        QVERIFY(frame);
        QCOMPARE(*window->frame, *frame);
        // The client's own area, 400 × 300, inside a border of at most the largest extent on each side.
        QCOMPARE(frame->width(), 400.0 + 2 * x11::maxFrameExtent);
        QCOMPARE(frame->height(), 300.0 + 2 * x11::maxFrameExtent);
        QVERIFY(frame->width() > framed.width());
        // Still what the client set, so the reads above saw it.
        QCOMPARE(c->property(id, extents)->cardinals(XCB_ATOM_CARDINAL)->first(), 0x80000000u);
        // Moving it keeps the arithmetic defined too (the window manager decides where it really goes).
        QVERIFY(server.moveResize(id, frame->origin, frame->size));
    }
};

ONDREL_TEST(HostilePropertiesX11Test)
#include "tst_hostileproperties_x11.moc"
