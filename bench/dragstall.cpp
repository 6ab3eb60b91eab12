// The longest stall of the ring view's main thread while another program drags over it and never answers
// for its data (its selection owner is silent): an XDND enter, 20 positions 25 ms apart, and a leave, sent
// from a connection of our own; a 1 ms timer on the main thread records the longest gap between its ticks.
// `dragstall qt` reads the drag through Qt's own drop data instead of the platform's drag reader, as the
// ring view did before. Needs an X display (scripts/with-display).
#include "platform/registry.h"
#include "platform/x11/x11filedrag.h"
#include "ringview/ringview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

void message(xcb_connection_t *c, xcb_window_t target, xcb_atom_t type, std::array<quint32, 5> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = target;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(c, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const bool qtReads = app.arguments().value(1) == QLatin1String("qt");
    std::unique_ptr<platform::ScopedService<platform::FileDrag>> reader;
    if (!qtReads)
        reader = std::make_unique<platform::ScopedService<platform::FileDrag>>(std::make_unique<platform::x11::X11FileDrag>());

    RingView view;
    view.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    view.setGeometry(100, 100, 400, 400);
    view.drops().dropOperation = [](const QList<QUrl> &urls) { return urls.isEmpty() ? Qt::IgnoreAction : Qt::CopyAction; };
    view.show();
    QElapsedTimer shown;
    shown.start();
    while (!view.windowHandle()->isExposed() && shown.elapsed() < 5000)
        app.processEvents(QEventLoop::AllEvents, 10);
    const xcb_window_t target = xcb_window_t(view.winId());

    // The silent owner, on its own connection and thread: owns the selection, answers no request.
    std::atomic<bool> done{false};
    std::thread source([&] {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(c, window, atom(c, "XdndSelection"), XCB_CURRENT_TIME);
        message(c, target, atom(c, "XdndEnter"), {window, 5u << 24, atom(c, "text/uri-list"), 0, 0});
        const xcb_atom_t position = atom(c, "XdndPosition"), copy = atom(c, "XdndActionCopy");
        for (int i = 0; i < 20; ++i) {
            message(c, target, position, {window, 0, quint32(300 + i) << 16 | quint32(300), XCB_CURRENT_TIME, copy});
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            while (xcb_generic_event_t *event = xcb_poll_for_event(c))
                free(event); // requests for the data go unanswered
        }
        message(c, target, atom(c, "XdndLeave"), {window, 0, 0, 0, 0});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        xcb_disconnect(c);
        done = true;
    });

    QElapsedTimer sinceTick, whole;
    sinceTick.start();
    whole.start();
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed());
        sinceTick.restart();
        if (done)
            app.quit();
    });
    tick.start(1);
    app.exec();
    source.join();
    std::printf("%s: longest main-thread stall %.1f ms over a %.0f ms drag of a silent owner\n",
                qtReads ? "Qt's drop data" : "platform drag reader", double(longest) / 1e6, double(whole.elapsed()));
    return 0;
}
