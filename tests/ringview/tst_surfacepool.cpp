#include "ringview/canvas/surfacepool.h"

#include "testrunner.h"

#include <QColorSpace>
#include <QSet>
#include <QTest>

// The pool's policy with the in-use test under the test's control: which buffer is reused, when idle ones
// are dropped, and that it never holds more than two after making one.
class SurfacePoolTest final : public QObject {
    Q_OBJECT

    QSet<const QImage *> m_busy;
    SurfacePool makePool()
    {
        return SurfacePool([this](const QImage &image) { return m_busy.contains(&image); });
    }

private slots:
    void init() { m_busy.clear(); }

    void madeBuffersAreSrgbBgra()
    {
        SurfacePool pool = makePool();
        auto s = pool.surface(40, 30);
        QVERIFY(s);
        QCOMPARE(s->size(), QSize(40, 30));
        QCOMPARE(s->format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(s->colorSpace(), QColorSpace(QColorSpace::SRgb));
        QVERIFY(!pool.surface(0, 10));
        QVERIFY(!pool.surface(10, -1));
    }

    void alternatesBetweenTwoAtOneSize()
    {
        SurfacePool pool = makePool();
        auto a = pool.surface(10, 10);
        pool.setShown(a);
        auto b = pool.surface(10, 10);
        QVERIFY(b != a);                 // the first is still shown
        pool.setShown(b);
        QCOMPARE(pool.surface(10, 10), a); // no longer shown, not in use: reused
        pool.setShown(a);
        QCOMPARE(pool.surface(10, 10), b);
        QCOMPARE(pool.surfaces().size(), size_t(2));
    }

    void inUseBufferIsNotReused()
    {
        SurfacePool pool = makePool();
        auto a = pool.surface(10, 10);
        pool.setShown(a);
        auto b = pool.surface(10, 10);
        pool.setShown(b);
        m_busy.insert(a.get()); // the compositor still reads it
        auto c = pool.surface(10, 10);
        QVERIFY(c != a && c != b);
        // Three would be made; the oldest goes, but stays alive for whoever reads it.
        QCOMPARE(pool.surfaces().size(), size_t(2));
        QCOMPARE(pool.surfaces().front(), b);
        QCOMPARE(a.use_count(), 1L);
    }

    void newSizeDropsIdleBuffersFirst()
    {
        SurfacePool pool = makePool();
        auto a = pool.surface(10, 10);
        pool.setShown(a);
        auto b = pool.surface(10, 10);
        pool.setShown(b);
        std::weak_ptr<QImage> idle = a;
        a.reset();
        auto c = pool.surface(20, 20);
        QVERIFY(idle.expired()); // freed before the new one was made
        QCOMPARE(pool.surfaces().size(), size_t(2));
        QCOMPARE(pool.surfaces().front(), b); // the shown one stays
        QCOMPARE(pool.surfaces().back(), c);
    }

    void releaseEmptiesButShownSurvivesItsReaders()
    {
        SurfacePool pool = makePool();
        auto a = pool.surface(10, 10);
        pool.setShown(a);
        QVERIFY(pool.bytes() == 400);
        pool.release();
        QVERIFY(pool.surfaces().empty());
        QVERIFY(!pool.shown());
        QCOMPARE(pool.bytes(), 0);
        QCOMPARE(a->width(), 10); // our reference keeps it alive
    }

    void defaultTestSeesSharedPixels()
    {
        SurfacePool pool;
        auto a = pool.surface(8, 8);
        pool.setShown(a);
        auto b = pool.surface(8, 8);
        pool.setShown(b);
        QImage reader = *a; // a shallow copy: something still reads a's pixels
        QVERIFY(SurfacePool::sharedElsewhere(*a));
        auto c = pool.surface(8, 8);
        QVERIFY(c != a);
        reader = QImage();
        pool.setShown(c);
        QVERIFY(!SurfacePool::sharedElsewhere(*b));
    }
};

ONDREL_TEST(SurfacePoolTest)
#include "tst_surfacepool.moc"
