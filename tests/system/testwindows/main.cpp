// A small client for the X11 tests: shows one top-level window per argument and prints their X window ids
// once every window is on screen. "tool:Title" makes a utility window; "fill:#rrggbb:Title" a window of
// one colour; "menu:Title" a main window with a File menu ("New Window" on Ctrl+N, "Open…") and an Edit
// menu, whose New Window prints "triggered New Window". Closing windows does not end it.
// TESTWINDOWS_CLASS in the environment sets the class of its windows' WM_CLASS; TESTWINDOWS_ICON=#rrggbb
// gives its windows an icon of that colour (published in _NET_WM_ICON).
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QMainWindow>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <vector>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt names the WM_CLASS class after the application when its first window is made.
    if (const QString cls = qEnvironmentVariable("TESTWINDOWS_CLASS"); !cls.isEmpty())
        QApplication::setApplicationName(cls);
    if (const QColor colour(qEnvironmentVariable("TESTWINDOWS_ICON")); colour.isValid()) {
        QPixmap picture(32, 32);
        picture.fill(colour);
        QApplication::setWindowIcon(QIcon(picture));
    }
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int i = 1; i < argc; ++i) {
        QString title = QString::fromLocal8Bit(argv[i]);
        Qt::WindowFlags flags = Qt::Window;
        std::unique_ptr<QWidget> w;
        if (title.startsWith(QLatin1String("tool:"))) {
            title = title.mid(5);
            flags = Qt::Tool;
        }
        if (title.startsWith(QLatin1String("menu:"))) {
            title = title.mid(5);
            auto main = std::make_unique<QMainWindow>();
            QMenu *file = main->menuBar()->addMenu(QStringLiteral("&File"));
            QAction *newWindow = file->addAction(QStringLiteral("New Window"));
            newWindow->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
            QObject::connect(newWindow, &QAction::triggered, [] {
                std::printf("triggered New Window\n");
                std::fflush(stdout);
            });
            file->addAction(QStringLiteral("Open…"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
            main->menuBar()->addMenu(QStringLiteral("&Edit"))->addAction(QStringLiteral("Copy"));
            w = std::move(main);
        } else {
            w = std::make_unique<QWidget>(nullptr, flags);
        }
        if (title.startsWith(QLatin1String("fill:"))) {
            const QColor colour(title.section(u':', 1, 1));
            title = title.section(u':', 2);
            QPalette palette = w->palette();
            palette.setColor(QPalette::Window, colour);
            w->setPalette(palette);
            w->setAutoFillBackground(true);
        }
        w->setWindowTitle(title);
        w->resize(400, 300);
        w->show();
        windows.push_back(std::move(w));
    }

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (const auto &w : windows)
            if (!w->windowHandle() || !w->windowHandle()->isExposed())
                return;
        poll.stop();
        QByteArray line = "ready";
        for (const auto &w : windows)
            line += ' ' + QByteArray::number(quint64(w->winId()));
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
    });
    poll.start(20);

    // A parent that holds our input pipe ends us by closing it; started detached (input from /dev/null) we
    // run until killed.
    struct stat input {};
    std::unique_ptr<QSocketNotifier> watch;
    if (::fstat(0, &input) == 0 && S_ISFIFO(input.st_mode)) {
        watch = std::make_unique<QSocketNotifier>(0, QSocketNotifier::Read);
        QObject::connect(watch.get(), &QSocketNotifier::activated, [&] {
            char buffer[64];
            if (::read(0, buffer, sizeof buffer) <= 0)
                QApplication::quit();
        });
    }
    return app.exec();
}
