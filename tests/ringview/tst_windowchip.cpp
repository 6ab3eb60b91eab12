/*
 * Checks which chips an app's windows fan out into and the title, minimized state and icon of the
 * chip kinds. The chips come from a pure function of the process id, the listed windows, the
 * counted windows and whether window access is granted, so plain tables are enough and no view is
 * needed.
 */
#include "ringview/chips/windowchip.h"

#include "testrunner.h"

#include <QTest>

namespace {
WindowInfo window(const QString &title, bool minimized = false)
{
    WindowInfo w;
    w.title = title;
    w.isMinimized = minimized;
    return w;
}
} // namespace

class WindowChipTest final : public QObject {
    Q_OBJECT

private slots:
    // The count and the list are separate inputs and both must reach two before windows fan out.
    // App 7 lists two but counts one, and app 9 counts three but lists one; neither gives chips.
    void chipsOfAnApp()
    {
        const QHash<qint32, QList<WindowInfo>> windows{{7, {window("a"), window("b")}}, {8, {}}, {9, {window("x")}}};
        // One counted window fans nothing out, however many are listed.
        QVERIFY(!WindowChip::chips(7, windows, {{7, 1}}, true));
        // A missing count is treated like one below two.
        QVERIFY(!WindowChip::chips(7, windows, {}, true));
        // Without window access: the single access chip, even with no windows listed.
        const auto access = WindowChip::chips(8, windows, {{8, 2}}, false);
        // Ends the test before the empty optional would be dereferenced.
        QVERIFY(access);
        QCOMPARE(access->size(), 1);
        QVERIFY(std::holds_alternative<WindowChip::AllowAccess>(access->front().kind));
        QCOMPARE(access->front().frame, geo::Rect());
        // Fewer than two listed windows: nothing.
        QVERIFY(!WindowChip::chips(9, windows, {{9, 3}}, true));
        // An id missing from the table behaves like one with too few windows.
        QVERIFY(!WindowChip::chips(5, windows, {{5, 3}}, true));
        // Otherwise one chip per window, in order, unplaced.
        const auto chips = WindowChip::chips(7, windows, {{7, 2}}, true);
        QVERIFY(chips);
        QCOMPARE(chips->size(), 2);
        QCOMPARE(chips->at(0).title(), QStringLiteral("a"));
        QCOMPARE(chips->at(1).title(), QStringLiteral("b"));
        QCOMPARE(chips->at(1).angle, 0.0);
        QCOMPARE(chips->at(1).halfSpan, 0.0);
    }

    void titlesAndMinimized()
    {
        // An empty title gets a fallback text, so the chip isn't left blank.
        QCOMPARE(WindowChip(window("")).title(), QStringLiteral("Untitled window"));
        QCOMPARE(WindowChip(WindowChip::More{12}).title(), QStringLiteral("12 more windows"));
        QCOMPARE(WindowChip(WindowChip::File{QUrl::fromLocalFile("/tmp/notes.txt")}).title(),
                 QStringLiteral("notes.txt"));
        QCOMPARE(WindowChip(WindowChip::AllowAccess{}).title(), QStringLiteral("Allow Accessibility to pick a window…"));
        QVERIFY(WindowChip(window("m", true)).isMinimized());
        QVERIFY(!WindowChip(window("m", false)).isMinimized());
        QVERIFY(!WindowChip(WindowChip::More{3}).isMinimized());
        QVERIFY(WindowChip(WindowChip::More{3}).icon().isNull());
    }
};

ONDREL_TEST(WindowChipTest)
#include "tst_windowchip.moc"
