// The files of an XDND drag on a real X server: another client owns the drag's selection and answers with
// a URI list; the files count only while the left button is down and the owner is alive. A drag whose owner
// never answers costs the ring's main thread nothing, and an answer that comes late is nobody's.
#include "testrunner.h"
#include "x11user.h"

#include "platform/registry.h"
#include "platform/x11/x11filedrag.h"
#include "ringview/ringview.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A drag source on a connection of its own: owns XdndSelection and answers conversions to text/uri-list
// from a thread, as a program in the middle of a drag does. Held, it keeps the requests unanswered until
// released; silent, it never answers. It also speaks the XDND messages to a target window and hears the
// target's status answers.
class DragSource final {
public:
    enum class Mode { answers, held, silent };

    explicit DragSource(QByteArray uriList, Mode mode = Mode::answers) : m_uriList(std::move(uriList)), m_mode(mode)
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

    int requests() const { return m_requests; }
    int statuses() const { return m_statuses; }
    int accepted() const { return m_accepted; }
    // Answers the held requests with the list given at the start, then every later one at once with `next`.
    void release(QByteArray next)
    {
        std::lock_guard lock(m_mutex);
        for (const xcb_selection_request_event_t &request : m_held)
            reply(request, m_uriList);
        m_held.clear();
        m_uriList = std::move(next);
        m_mode = Mode::answers;
        xcb_flush(m_c);
    }

    // XDND (version 5) to `target`: enter offering text/uri-list, a position on the root window, the drop.
    void enter(xcb_window_t target) { message(target, "XdndEnter", {m_window, 5u << 24, atom("text/uri-list"), 0, 0}); }
    void position(xcb_window_t target, QPoint at)
    {
        message(target, "XdndPosition", {m_window, 0, quint32(at.x()) << 16 | quint32(at.y()), XCB_CURRENT_TIME, atom("XdndActionCopy")});
    }
    void drop(xcb_window_t target) { message(target, "XdndDrop", {m_window, 0, XCB_CURRENT_TIME, 0, 0}); }
    void leave(xcb_window_t target) { message(target, "XdndLeave", {m_window, 0, 0, 0, 0}); }

private:
    xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return a;
    }
    void message(xcb_window_t target, const char *type, std::array<quint32, 5> data)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = target;
        event.type = atom(type);
        std::copy(data.begin(), data.end(), event.data.data32);
        std::lock_guard lock(m_mutex);
        xcb_send_event(m_c, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        xcb_flush(m_c);
    }
    void reply(const xcb_selection_request_event_t &request, const QByteArray &list)
    {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, request.target, 8,
                            uint32_t(list.size()), list.constData());
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = request.property;
        notify.time = request.time;
        xcb_send_event(m_c, 0, request.requestor, 0, reinterpret_cast<const char *>(&notify));
    }
    void answer()
    {
        const xcb_atom_t status = atom("XdndStatus");
        while (!m_stop) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_c);
            if (!event) {
                std::this_thread::yield();
                continue;
            }
            std::lock_guard lock(m_mutex);
            const int type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_REQUEST) {
                ++m_requests;
                const auto request = *reinterpret_cast<xcb_selection_request_event_t *>(event);
                if (m_mode == Mode::answers)
                    reply(request, m_uriList);
                else if (m_mode == Mode::held)
                    m_held.push_back(request);
                xcb_flush(m_c);
            } else if (type == XCB_CLIENT_MESSAGE && reinterpret_cast<xcb_client_message_event_t *>(event)->type == status) {
                ++m_statuses;
                if (reinterpret_cast<xcb_client_message_event_t *>(event)->data.data32[1] & 1)
                    ++m_accepted;
            }
            free(event);
        }
    }

    QByteArray m_uriList;
    Mode m_mode;
    std::vector<xcb_selection_request_event_t> m_held;
    std::mutex m_mutex;
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0}, m_statuses{0}, m_accepted{0};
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

    void uriListParsing_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("CR LF, comments, web links") << QByteArray("# a comment\r\nfile:///tmp/a%20b.txt\r\nhttps://example.org/x\r\n\r\nfile:///tmp/c\r\n")
                                                    << QStringList{"/tmp/a b.txt", "/tmp/c"};
        QTest::newRow("LF alone, no end") << QByteArray("file:///tmp/a\nfile:///tmp/b") << QStringList{"/tmp/a", "/tmp/b"};
        QTest::newRow("CR inside a line") << QByteArray("file:///tmp/a\rb\r\nfile:///tmp/c\r\n") << QStringList{"/tmp/c"};
        QTest::newRow("other control characters") << QByteArray("file:///tmp/a\tb\nfile:///tmp/\x7f\nfile:///tmp/d\n")
                                                  << QStringList{"/tmp/d"};
        QTest::newRow("an encoded CR is a name") << QByteArray("file:///tmp/a%0Db\n") << QStringList{"/tmp/a\rb"};
        QTest::newRow("no path") << QByteArray("file://\nfile:\nfile:///tmp/e\n") << QStringList{"/tmp/e"};
        QTest::newRow("another machine") << QByteArray("file://elsewhere.example/tmp/f\nfile://localhost/tmp/g\n")
                                         << QStringList{"/tmp/g"};
        QTest::newRow("relative") << QByteArray("tmp/h\n/tmp/i\n") << QStringList{};
    }
    void uriListParsing()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, files);
        QStringList paths;
        for (const QUrl &url : platform::x11::X11FileDrag::fileURLs(list))
            paths << url.toLocalFile();
        QCOMPARE(paths, files);
    }

    // A list longer than a mebibyte arrives whole: its last path is not cut.
    void aLongListIsReadWhole()
    {
        platform::x11::X11FileDrag drag;
        const QByteArray longName = QByteArray(1100 * 1024, 'a');
        DragSource source("file:///tmp/" + longName + "\r\nfile:///tmp/last-file.txt\r\n");
        m_user.moveTo(300, 300);
        m_user.button(1, true);
        m_user.sync();
        const auto release = qScopeGuard([&] {
            m_user.button(1, false);
            m_user.sync();
        });
        QList<QUrl> files;
        QTRY_VERIFY((files = drag.draggedFiles()).size() == 2);
        QCOMPARE(files.last().toLocalFile(), QStringLiteral("/tmp/last-file.txt"));
        QCOMPARE(files.first().toLocalFile().size(), longName.size() + 5);
    }

    // An owner that answers after the reader gave up: that answer is not taken for the next drag's.
    void aLateAnswerIsNobodys()
    {
        platform::x11::X11FileDrag drag;
        m_user.moveTo(300, 300);
        m_user.button(1, true);
        m_user.sync();
        const auto release = qScopeGuard([&] {
            m_user.button(1, false);
            m_user.sync();
        });
        DragSource source("file:///tmp/first-drag.txt\r\n", DragSource::Mode::held);
        QVERIFY(drag.draggedFiles().isEmpty()); // held past the time limit
        QCOMPARE(source.requests(), 1);
        source.release("file:///tmp/second-drag.txt\r\n");
        QTRY_COMPARE(drag.draggedFiles(), QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/second-drag.txt"))});
    }

    // A drag from another program over the ring: its owner is asked once, without waiting, and every
    // position is answered at once; an owner that never answers leaves the drag refused, one that answers
    // has its files shown and dropped.
    void aForeignDragNeverHoldsTheRing_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("silent owner") << true;
        QTest::newRow("answering owner") << false;
    }
    void aForeignDragNeverHoldsTheRing()
    {
        QFETCH(bool, silent);
        platform::ScopedService<platform::FileDrag> reader(std::make_unique<platform::x11::X11FileDrag>());
        RingView view;
        view.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        view.setGeometry(200, 200, 300, 300);
        QList<QList<QUrl>> hovered, dropped;
        view.drops().dropOperation = [&](const QList<QUrl> &urls) {
            hovered << urls;
            return urls.isEmpty() ? Qt::IgnoreAction : Qt::CopyAction;
        };
        view.drops().performDrop = [&](const QList<QUrl> &urls) {
            dropped << urls;
            return true;
        };
        view.show();
        QTRY_VERIFY(m_user.isViewable(xcb_window_t(view.winId())));
        const xcb_window_t target = xcb_window_t(view.winId());
        const QPoint middle = view.mapToGlobal(QPoint(150, 150));
        m_user.moveTo(middle.x(), middle.y());
        m_user.sync();

        DragSource source("file:///tmp/dropped.pdf\r\n", silent ? DragSource::Mode::silent : DragSource::Mode::answers);
        source.enter(target);
        // Each position has its answer well before a wait for the owner would end (seconds).
        for (int i = 1; i <= 3; ++i) {
            source.position(target, middle + QPoint(i, i));
            QTRY_COMPARE_WITH_TIMEOUT(source.statuses(), i, 2500);
        }
        QCOMPARE(source.requests(), 1);
        if (silent) {
            QCOMPARE(source.accepted(), 0);
            QVERIFY(std::all_of(hovered.cbegin(), hovered.cend(), [](const QList<QUrl> &urls) { return urls.isEmpty(); }));
            source.leave(target);
            return;
        }
        QTRY_VERIFY(!hovered.isEmpty());
        QCOMPARE(hovered.last(), QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/dropped.pdf"))});
        source.position(target, middle);
        QTRY_COMPARE(source.statuses(), 4);
        QVERIFY(source.accepted() > 0);
        source.drop(target);
        QTRY_COMPARE(dropped.size(), 1);
        QCOMPARE(dropped.first(), QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/dropped.pdf"))});
        QCOMPARE(source.requests(), 1);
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
