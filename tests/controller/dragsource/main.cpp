// A drag source for the X11 tests, as a file manager is one: a window that starts dragging the file given as
// its argument (a text/uri-list) once the left button is pressed on it and the pointer moves. With "--image"
// before the file it drags the picture's data instead, as a web browser or a viewer does: no file at all. Prints
// "ready <window id>" once the window is on screen, "dragging" when the drag has begun, "action <n>" each
// time the target under the pointer answers with another Qt::DropAction, and "ended <n>" with the action
// of the drop (0: none) when it is over.
#include <QApplication>
#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

class Source final : public QWidget {
public:
    Source(QUrl file, bool image) : m_file(std::move(file)), m_image(image)
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x30, 0x90, 0x40));
        setPalette(p);
        setAutoFillBackground(true);
        setWindowTitle(QStringLiteral("Drag source"));
        resize(300, 200);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressedAt = event->position().toPoint();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton) || m_pressedAt.isNull()
            || (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_pressedAt = {};
        auto *mime = new QMimeData;
        if (m_image)
            mime->setImageData(QImage(m_file.toLocalFile()));
        else
            mime->setUrls({m_file});
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
            std::printf("action %d\n", int(action));
            std::fflush(stdout);
        });
        std::printf("dragging\n");
        std::fflush(stdout);
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        std::printf("ended %d\n", int(done));
        std::fflush(stdout);
    }

private:
    QUrl m_file;
    bool m_image = false;
    QPoint m_pressedAt;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool image = argc == 3 && QByteArray(argv[1]) == "--image";
    if (argc != 2 && !image) {
        std::fprintf(stderr, "usage: %s [--image] FILE\n", argv[0]);
        return 2;
    }
    Source source(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[argc - 1])), image);
    source.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!source.windowHandle() || !source.windowHandle()->isExposed())
            return;
        poll.stop();
        std::printf("ready %llu\n", static_cast<unsigned long long>(source.winId()));
        std::fflush(stdout);
    });
    poll.start(20);
    return app.exec();
}
