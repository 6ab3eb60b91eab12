// The film editors opened again and again beside busy loops that take every core, as on a laptop that
// compiles: every window shows its first frame, and until it does it says it is loading with Save off.
// Nothing here is timed: each step waits for its condition, however long the busy machine takes.
#include "editorfixtures.h"
#include "editors/cropeditor.h"
#include "editors/snapshoteditor.h"
#include "editors/speededitor.h"
#include "editors/spliteditor.h"
#include "editors/trimeditor.h"
#include "editors/videoplayer.h"
#include "editors/videoredacteditor.h"
#include "editors/videostage.h"
#include "testrunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace editorfixtures;

namespace {

// Loops that keep the cores busy for as long as they live.
class BusyLoops final {
public:
    explicit BusyLoops(int count)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~BusyLoops()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// An editor as the child makes it, and the primary button that saves it.
struct Opened {
    std::unique_ptr<VideoEditor> editor;
    QPushButton *save = nullptr;
};

} // namespace

class EditorsUnderLoadTest final : public QObject {
    Q_OBJECT
    editorfixtures::RealFilms m_films;

    QTemporaryDir m_dir;
    QString m_film;

    Opened open(int kind, Child &child)
    {
        Opened o;
        switch (kind % 6) {
        case 0: {
            auto e = std::make_unique<TrimEditor>(m_film, std::nullopt, child.services());
            o.save = e->trimButton();
            o.editor = std::move(e);
            break;
        }
        case 1: {
            auto e = std::make_unique<SpeedEditor>(m_film, std::nullopt, child.services());
            o.save = e->saveButton();
            o.editor = std::move(e);
            break;
        }
        case 2: {
            auto e = std::make_unique<SplitEditor>(m_film, std::nullopt, child.services());
            o.save = e->addButton(); // Save Clips waits for a split as well; Add Split waits for the film alone
            o.editor = std::move(e);
            break;
        }
        case 3:
            o.editor = std::make_unique<SnapshotEditor>(m_film, std::nullopt, child.services());
            break;
        case 4:
            o.editor = std::make_unique<CropEditor>(m_film, std::nullopt, child.services());
            break;
        default:
            o.editor = std::make_unique<VideoRedactEditor>(m_film, std::nullopt, child.services());
            break;
        }
        if (!o.save)
            for (QPushButton *button : o.editor->window()->findChildren<QPushButton *>())
                if (button->isDefault())
                    o.save = button;
        return o;
    }

private slots:
    void initTestCase()
    {
        m_film = m_dir.filePath(QStringLiteral("clip.mp4"));
        // A film of some weight: its first frame takes real decoding on a busy machine.
        QVERIFY(film(m_film, 30, 6, 250, true, QStringLiteral("1280x720")));
    }

    void everyEditorShowsItsFirstFrame()
    {
        const BusyLoops busy(24);
        int shown = 0;
        for (int i = 0; i < 20; ++i) {
            Child child;
            QElapsedTimer clock;
            clock.start();
            Opened o = open(i, child);
            QVERIFY(o.save);
            const VideoPlayer &player = o.editor->stage()->player();
            // However far the player has got, a window whose film is not ready keeps Save off.
            if (!o.editor->isFilmReady())
                QVERIFY2(!o.save->isEnabled(), qPrintable(QStringLiteral("opening %1").arg(i)));
            QTRY_VERIFY_WITH_TIMEOUT(o.editor->isFilmReady() || child.exitStatus.has_value(), 120000);
            QVERIFY2(!child.exitStatus.has_value(), qPrintable(QStringLiteral("opening %1 ended the child").arg(i)));
            QCOMPARE(player.state(), VideoPlayer::State::ready);
            QVERIFY(!player.image().isNull());
            // For the person reading the run: how long the busy machine took (nothing depends on it).
            qInfo("opening %d (%s): first frame after %lld ms", i, o.editor->metaObject()->className(), clock.elapsed());
            // Trim has something to save once an edge has moved.
            if (auto *trim = qobject_cast<TrimEditor *>(o.editor.get()))
                trim->setKept({0.5, 2});
            if (o.save->text() != QStringLiteral("Save Clips"))
                QTRY_VERIFY(o.save->isEnabled() || i % 6 == 3); // the snapshot editor saves what was added
            ++shown;
        }
        QCOMPARE(shown, 20);
    }
};

ONDREL_TEST(EditorsUnderLoadTest)
#include "tst_editorsunderload.moc"
