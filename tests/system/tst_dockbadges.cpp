#include "system/dockbadges.h"

#include "testrunner.h"

#include <QTest>

class DockBadgesTest final : public QObject {
    Q_OBJECT

private slots:
    void display_data()
    {
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks only") << " \t " << "";
        QTest::newRow("number") << "7" << "7";
        QTest::newRow("spaces and tabs trimmed") << " \t42\t " << "42";
        QTest::newRow("leading zeros dropped") << "007" << "7";
        QTest::newRow("plus sign dropped") << "+5" << "5";
        QTest::newRow("negative kept") << "-3" << "-3";
        QTest::newRow("negative zero") << "-0" << "0";
        QTest::newRow("99 stays") << "99" << "99";
        QTest::newRow("100 caps") << "100" << "99+";
        QTest::newRow("zeros before 99") << "00099" << "99";
        QTest::newRow("beyond any integer") << "123456789012345678901234567890" << "99+";
        QTest::newRow("large negative is not capped") << "-250" << "-250";
        QTest::newRow("sign alone is text") << "+" << "+";
        QTest::newRow("short text") << "new" << "new";
        QTest::newRow("four characters") << "news" << "•";
        QTest::newRow("line break is not trimmed") << "5\n" << "5\n";
        QTest::newRow("line break makes text") << "12\n3" << "•";
        QTest::newRow("one emoji is one character") << "👍🏽" << "👍🏽";
        QTest::newRow("decimal is text") << "1.5" << "1.5";
        QTest::newRow("long decimal is a dot") << "12.5" << "•";
    }
    void display()
    {
        QFETCH(QString, badge);
        QFETCH(QString, shown);
        QCOMPARE(DockBadges::display(badge), shown);
    }
};

ONDREL_TEST(DockBadgesTest)
#include "tst_dockbadges.moc"
