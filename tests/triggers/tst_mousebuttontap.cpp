// The mouse-button trigger over the in-memory button grabs.
#include "platform/fake/fakeinputtaps.h"
#include "platform/registry.h"
#include "testrunner.h"
#include "triggers/mousebuttontap.h"

#include <QTest>

class MouseButtonTapTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Presses and releases arrive after the event has been taken, in their order.
    void pressAndRelease()
    {
        platform::FakeInputTaps taps;
        platform::ScopedService<platform::InputTaps> installed(taps);
        auto tap = MouseButtonTap::create(2);
        QVERIFY(tap);
        QVERIFY(taps.isHeld(2));
        QStringList log;
        tap->onDown = [&](quint32) { log << "down"; };
        tap->onUp = [&](quint32) { log << "up"; };
        QVERIFY(taps.pressHeld(2));
        QVERIFY(taps.releaseHeld(2));
        QCOMPARE(log, QStringList());
        QTRY_COMPARE(log, (QStringList{"down", "up"}));
        // A release with no press before still counts.
        QVERIFY(taps.releaseHeld(2));
        QTRY_COMPARE(log.size(), 3);
    }

    void refused()
    {
        platform::FakeInputTaps taps;
        platform::ScopedService<platform::InputTaps> installed(taps);
        taps.buttonsTakenElsewhere.insert(3);
        QVERIFY(!MouseButtonTap::create(3));
        QVERIFY(!MouseButtonTap::create(1));
        QVERIFY(!MouseButtonTap::create(5));
        auto forward = MouseButtonTap::create(4);
        QVERIFY(forward);
        QVERIFY(!MouseButtonTap::create(4));
    }

    // Dropped, the tap gives the button back and what was still queued never runs.
    void destroyed()
    {
        platform::FakeInputTaps taps;
        platform::ScopedService<platform::InputTaps> installed(taps);
        auto tap = MouseButtonTap::create(2);
        int calls = 0;
        tap->onDown = [&](quint32) { ++calls; };
        QVERIFY(taps.pressHeld(2));
        tap.reset();
        QVERIFY(!taps.isHeld(2));
        QCoreApplication::processEvents();
        QCOMPARE(calls, 0);
    }
};

ONDREL_TEST(MouseButtonTapTest)
#include "tst_mousebuttontap.moc"
