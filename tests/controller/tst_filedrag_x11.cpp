// The files of an XDND drag on a real X server: another client owns the drag's selection and answers with
// a URI list; the files count only while the left button is down and the owner is alive.
#include "testrunner.h"
#include "x11user.h"

#include "platform/x11/x11filedrag.h"

#include <QGuiApplication>
#include <QTest>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// A drag source on a connection of its own: owns XdndSelection and answers conversions to text/uri-list
// from a thread, as a program in the middle of a drag does.
class DragSource final {
public:
    explicit DragSource(QByteArray uriList) : m_uriList(std::move(uriList))
    {
        m_c = xcb_connect(nullptr, nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        m_selection = atom("XdndSelection");
        xcb_set_selection_owner(m_c, m_window, m_selection, XCB_CURRENT_TIME);
        xcb_flush(m_c);
        m_thread = std::thread([this] { answer(); });
    }
    ~DragSource()
    {
        m_stop = true;
        m_thread.join();
        xcb_disconnect(m_c);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return a;
    }
    void answer()
    {
        while (!m_stop) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_c);
            if (!event) {
                std::this_thread::yield();
                continue;
            }
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                auto *request = reinterpret_cast<xcb_selection_request_event_t *>(event);
                xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request->requestor, request->property, request->target,
                                    8, uint32_t(m_uriList.size()), m_uriList.constData());
                xcb_selection_notify_event_t notify{};
                notify.response_type = XCB_SELECTION_NOTIFY;
                notify.requestor = request->requestor;
                notify.selection = request->selection;
                notify.target = request->target;
                notify.property = request->property;
                notify.time = request->time;
                xcb_send_event(m_c, 0, request->requestor, 0, reinterpret_cast<const char *>(&notify));
                xcb_flush(m_c);
            }
            free(event);
        }
    }

    QByteArray m_uriList;
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

} // namespace

class FileDragX11Test final : public QObject {
    Q_OBJECT

    X11User m_user;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
    }

    void uriListParsing()
    {
        const QByteArray list = "# a comment\r\nfile:///tmp/a%20b.txt\r\nhttps://example.org/x\r\n\r\nfile:///tmp/c\r\n";
        QCOMPARE(platform::x11::X11FileDrag::fileURLs(list),
                 (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/c"))}));
    }

    void onlyWhileTheButtonIsDownAndTheOwnerLives()
    {
        platform::x11::X11FileDrag drag;
        m_user.moveTo(300, 300);
        QVERIFY(drag.draggedFiles().isEmpty()); // no drag, no owner
        {
            DragSource source("file:///tmp/one.pdf\r\nfile:///tmp/two.png\r\n");
            // An owner that keeps the selection after its drag ended: the button is up.
            QVERIFY(drag.draggedFiles().isEmpty());
            m_user.button(1, true);
            m_user.sync();
            QTRY_COMPARE(drag.draggedFiles(), (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/one.pdf")),
                                                           QUrl::fromLocalFile(QStringLiteral("/tmp/two.png"))}));
        }
        // The owner has gone: nothing, although the button is still down.
        QVERIFY(drag.draggedFiles().isEmpty());
        m_user.button(1, false);
        m_user.sync();
    }
};

ONDREL_TEST(FileDragX11Test)
#include "tst_filedrag_x11.moc"
