#include "temphome.h"
#include "testapps.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// The ring snapshot on a real X server: two small client apps, one with three windows, and the ondrel
// executable rendering the ring of this display.
class SnapshotX11Test final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    TestApps m_apps;

    struct Run {
        int status = -1;
        QString line;
        QImage picture;
    };
    Run snapshot(const QStringList &extra)
    {
        TempHome home;
        const QString out = m_dir.filePath(QStringLiteral("shot-%1.png").arg(extra.join('-')));
        QProcess p;
        p.start(QStringLiteral(ONDREL_BINARY), QStringList{"--snapshot", out} + extra);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QImage(out)};
    }

    static bool background(const QImage &image, QPoint at)
    {
        const QColor c = image.pixelColor(at);
        return qAbs(c.red() - 82) <= 1 && qAbs(c.green() - 82) <= 1 && qAbs(c.blue() - 82) <= 1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_apps.start(QStringLiteral("alpha"), {QStringLiteral("Alpha one")}));
        QVERIFY(m_apps.start(QStringLiteral("beta"), {QStringLiteral("Beta one"), QStringLiteral("Beta two"), QStringLiteral("Beta three")}));
    }

    void expandsTheAppWithMostWindows()
    {
        const Run r = snapshot({});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.line, QStringLiteral("Accessibility: allowed; expanded app: beta"));
        QVERIFY(!r.picture.isNull());
        // (layout size + 640) × (layout size + 360) at the display's scale (1 under Xvfb); two apps: 268.
        QCOMPARE(r.picture.size(), QSize(268 + 640, 268 + 360));
        const QPoint centre(r.picture.width() / 2, r.picture.height() / 2);
        QVERIFY(background(r.picture, {5, 5}));
        // Beta sits in the bottom slot; its windows fan out on the arc of radius 172 below the ring.
        QVERIFY(!background(r.picture, centre + QPoint(0, 172)));
    }

    void indexAndColumn()
    {
        // Slot 0 (alpha, one window) has no chips: only highlighted, and still named.
        const Run alpha = snapshot({QStringLiteral("0"), QStringLiteral("column")});
        QCOMPARE(alpha.line, QStringLiteral("Accessibility: allowed; expanded app: alpha"));
        const QPoint centre(alpha.picture.width() / 2, alpha.picture.height() / 2);
        QVERIFY(background(alpha.picture, centre + QPoint(0, 172)));
        QVERIFY(background(alpha.picture, centre + QPoint(100, 152)));
        // Slot 1 in a column: rows below the ring, row 0's middle 152 below the centre.
        const Run beta = snapshot({QStringLiteral("1"), QStringLiteral("column")});
        QCOMPARE(beta.line, QStringLiteral("Accessibility: allowed; expanded app: beta"));
        QVERIFY(!background(beta.picture, centre + QPoint(100, 152)));
    }

    void desktopsItemIsAdded()
    {
        const Run r = snapshot({QStringLiteral("desktops")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.line, QStringLiteral("Accessibility: allowed; expanded app: none"));
        // A third slot: 3 apps still lay out at 268 points.
        QCOMPARE(r.picture.size(), QSize(268 + 640, 268 + 360));
    }

    // The ring-on renderer: the picture stretched over a 1200 × 630 card at twice its size, the line, and a
    // write that fails ends with status 1.
    void ringOnAPicture()
    {
        TempHome home;
        const QString picture = m_dir.filePath(QStringLiteral("red.png"));
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(picture));
        const QString out = m_dir.filePath(QStringLiteral("card.png"));
        QProcess p;
        p.start(QStringLiteral(ONDREL_BINARY), {"--ring-on", picture, out, "860", "268", "--dark", "--style", "orbit"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "wrote " + out);
        const QImage card(out);
        QCOMPARE(card.size(), QSize(2400, 1260));
        QCOMPARE(card.pixelColor(4, 4), QColor(Qt::red));
        // The ring is on it, around (860, 268) points from the bottom left: twice that in pixels, y down.
        int drawn = 0, looked = 0;
        for (int y = 724 - 200; y < 724 + 200; y += 8)
            for (int x = 1720 - 200; x < 1720 + 200; x += 8, ++looked)
                drawn += card.pixelColor(x, y) != QColor(Qt::red);
        QVERIFY2(drawn > looked / 2, qPrintable(QStringLiteral("%1 of %2 points show the ring").arg(drawn).arg(looked)));

        p.start(QStringLiteral(ONDREL_BINARY), {"--ring-on", picture, m_dir.filePath("missing/card.png"), "1", "2"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        // A picture that does not load skips the mode: the process would start as the ring process, so only
        // the classification is tested (tests_app).
    }
};

ONDREL_TEST(SnapshotX11Test)
#include "tst_snapshot_x11.moc"
