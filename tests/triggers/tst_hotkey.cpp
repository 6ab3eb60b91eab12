// The hot key's press and release rule and its registration, over the in-memory hot keys.
#include "platform/fake/fakehotkeys.h"
#include "platform/registry.h"
#include "testrunner.h"
#include "triggers/hotkey.h"

#include <QTest>

class HotKeyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A script of presses (P) and releases (R) from the system, and what the owner hears.
    void pressAndRelease_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<bool>("down");
        QTest::newRow("press") << "P" << "press" << true;
        QTest::newRow("a held key repeats its press") << "PPP" << "press" << true;
        QTest::newRow("press, release") << "PR" << "press release" << false;
        QTest::newRow("release without a press") << "R" << "release" << false;
        QTest::newRow("two holds") << "PPRPR" << "press release press release" << false;
        QTest::newRow("a second release") << "PRR" << "press release release" << false;
    }
    void pressAndRelease()
    {
        QFETCH(QString, events);
        QFETCH(QString, heard);
        QFETCH(bool, down);
        platform::FakeHotKeys keys;
        platform::ScopedService<platform::HotKeys> installed(keys);
        auto hotKey = HotKey::create(49, 2048);
        QVERIFY(hotKey);
        QStringList log;
        hotKey->onPress = [&](quint32) { log << "press"; };
        hotKey->onRelease = [&](quint32) { log << "release"; };
        for (QChar event : events) {
            if (event == 'P')
                QVERIFY(keys.press(49, 2048));
            else
                QVERIFY(keys.release(49, 2048));
        }
        QCOMPARE(log.join(' '), heard);
        QCOMPARE(hotKey->isDown(), down);
    }

    void registration()
    {
        platform::FakeHotKeys keys;
        platform::ScopedService<platform::HotKeys> installed(keys);
        keys.takenElsewhere.insert({49, 2048});
        QVERIFY(!HotKey::create(49, 2048));
        QVERIFY(!keys.isHeld(49, 2048));

        auto first = HotKey::create(49, 6144);
        QVERIFY(first);
        QVERIFY(keys.isHeld(49, 6144));
        // This process holds a combination once.
        QVERIFY(!HotKey::create(49, 6144));
        int presses = 0;
        first->onPress = [&](quint32) { ++presses; };
        first.reset();
        // Gone: the combination is free again and its presses reach nobody.
        QVERIFY(!keys.isHeld(49, 6144));
        QVERIFY(!keys.press(49, 6144));
        QCOMPARE(presses, 0);
        QVERIFY(HotKey::create(49, 6144));
    }

    // Values no key can have are refused before the system is asked.
    void outOfRange()
    {
        platform::FakeHotKeys keys;
        platform::ScopedService<platform::HotKeys> installed(keys);
        QVERIFY(!HotKey::create(-1, 2048));
        QVERIFY(!HotKey::create(49, -2048));
        QVERIFY(!HotKey::create(qint64(1) << 33, 0));
        QVERIFY(keys.requests.isEmpty());
    }

    // The owner may drop the hot key from its own callback.
    void destroyedFromItsCallback()
    {
        platform::FakeHotKeys keys;
        platform::ScopedService<platform::HotKeys> installed(keys);
        auto hotKey = HotKey::create(96, 0);
        hotKey->onRelease = [&](quint32) { hotKey.reset(); };
        QVERIFY(keys.press(96, 0));
        QVERIFY(keys.release(96, 0));
        QVERIFY(!hotKey);
        QVERIFY(!keys.isHeld(96, 0));
    }
};

ONDREL_TEST(HotKeyTest)
#include "tst_hotkey.moc"
