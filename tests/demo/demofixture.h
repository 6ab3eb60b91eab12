#pragma once

#include "demo/demorecorder.h"
#include "platform/fake/fakedesktopdriver.h"
#include "platform/fake/fakescreenrecorder.h"
#include "platform/fake/fakesyntheticinput.h"
#include "platform/preferences.h"
#include "temphome.h"

#include <QHash>
#include <QJsonObject>

#include <memory>

// A ring in memory that answers the shortcut as the live one does: Space going down with Option opens it
// held, Space going up with a selection commits it; icons and chips are placed where the test says.
class FakeRing final : public demo::DemoRing {
public:
    bool open = false;
    bool holding = false;
    bool menu = false;
    bool followsKeys = true; // false: the shortcut's keys do nothing (the trigger must be called)
    QHash<QString, geo::Point> items; // screen points
    QHash<QString, geo::Point> chips;
    QStringList calls; // "triggerDown", "triggerUp"

    void posted(const QString &entry)
    {
        if (!followsKeys)
            return;
        if (entry.startsWith(QLatin1String("key 49 down")) && !open)
            open = holding = true;
        else if (entry.startsWith(QLatin1String("key 49 up")) && holding)
            open = holding = false;
    }

    bool isOpen() const override { return open; }
    bool isHolding() const override { return holding; }
    bool menuOpen() const override { return menu; }
    std::optional<geo::Point> itemPoint(const QString &name) const override
    {
        if (!open || !items.contains(name))
            return std::nullopt;
        return items.value(name);
    }
    std::optional<geo::Point> chipPoint(const QString &text) const override
    {
        if (!open)
            return std::nullopt;
        for (auto it = chips.cbegin(); it != chips.cend(); ++it)
            if (it.key().startsWith(text))
                return it.value();
        return std::nullopt;
    }
    void triggerDown() override
    {
        calls << QStringLiteral("triggerDown");
        if (!open)
            open = holding = true;
    }
    void triggerUp() override
    {
        calls << QStringLiteral("triggerUp");
        open = holding = false;
    }
};

// A recorder over fakes: a 1920 × 1080 screen whose top 30 points are a panel, a desktop with a browser
// installed, a clock whose pauses take no time.
struct DemoFixture {
    TempHome home;
    FakeRing ring;
    demo::SteppedClock clock;
    platform::FakeSyntheticInput input;
    platform::FakeDesktopDriver desktop;
    QStringList printed;
    bool quitCalled = false;
    QList<platform::FakeScreenRecorder *> recorders;
    bool recorderConfirms = true;
    bool recorderStarts = true;
    std::unique_ptr<demo::DemoRecorder> recorder;

    explicit DemoFixture(QString folder = {})
    {
        input.posted = [this](const QString &entry) { ring.posted(entry); };
        platform::DesktopEntry web;
        web.id = QStringLiteral("web");
        web.path = QStringLiteral("/apps/web.desktop");
        web.name = QStringLiteral("Web");
        web.mimeTypes = {QStringLiteral("text/html")};
        desktop.apps.push_back(web);
        desktop.settings.insert(platform::DesktopDriver::Setting::appearance, QStringLiteral("default"));
        desktop.settings.insert(platform::DesktopDriver::Setting::dock, QStringList{QStringLiteral("mine.desktop")});
        desktop.desktop = home.filePath(QStringLiteral("Desktop"));
        desktop.downloads = home.filePath(QStringLiteral("Downloads"));

        demo::DemoRecorder::Environment env;
        env.ring = &ring;
        env.clock = &clock;
        env.input = &input;
        env.desktop = &desktop;
        env.settings = &platform::Preferences::standard();
        env.screens = [] {
            return QList<platform::ScreenInfo>{{QStringLiteral("one"), geo::Rect(0, 0, 1920, 1080), geo::Rect(0, 0, 1920, 1050)}};
        };
        env.scale = 1;
        env.makeRecorder = [this]() -> std::unique_ptr<platform::ScreenRecorder> {
            auto r = std::make_unique<platform::FakeScreenRecorder>();
            r->confirmAtOnce = recorderConfirms;
            r->startWorks = recorderStarts;
            recorders << r.get();
            return r;
        };
        env.openSettings = [] {};
        env.windows = [] { return QList<QWidget *>(); };
        env.ownPid = 4242;
        env.stageFolder = home.filePath(QStringLiteral("stage"));
        env.journalFile = home.filePath(QStringLiteral("journal.json"));
        recorder = std::make_unique<demo::DemoRecorder>(std::move(env),
                                                        folder.isEmpty() ? home.filePath(QStringLiteral("run")) : folder);
        QObject::connect(recorder.get(), &demo::DemoRecorder::said, [this](const QString &line) { printed << line; });
        QObject::connect(recorder.get(), &demo::DemoRecorder::finished, [this] { quitCalled = true; });
        QObject::connect(recorder.get(), &demo::DemoRecorder::refused,
                         [this](const QString &m, const QString &i) { printed << QStringLiteral("ALERT ") + m + u' ' + i; });
    }

    // Runs a script to its end (the clock never really waits).
    void play(demo::Task<void> task)
    {
        task.start();
        Q_ASSERT(task.isDone());
    }

    // The events of the log reduced to their kinds: "k49d" key down, "k49u", "p5" pointer type 5, "c:wide".
    QStringList kinds() const
    {
        QStringList list;
        for (const QJsonValue &v : recorder->takeLog().events()) {
            const QJsonObject e = v.toObject();
            if (e.contains(QLatin1String("key")))
                list << QStringLiteral("k%1%2").arg(e.value(QLatin1String("key")).toInt()).arg(QLatin1String(e.value(QLatin1String("down")).toBool() ? "d" : "u"));
            else if (e.contains(QLatin1String("camera")))
                list << QStringLiteral("c:") + e.value(QLatin1String("camera")).toString();
            else
                list << QStringLiteral("p%1").arg(e.value(QLatin1String("type")).toInt());
        }
        return list;
    }
};

// Runs of equal kinds as "kind×count", so a clip's log reads as its script: "k58d×1 k49d×1 p5×48 …".
inline QStringList runs(const QStringList &kinds)
{
    QStringList out;
    for (qsizetype i = 0; i < kinds.size();) {
        qsizetype j = i;
        while (j < kinds.size() && kinds[j] == kinds[i])
            ++j;
        out << QStringLiteral("%1x%2").arg(kinds[i]).arg(j - i);
        i = j;
    }
    return out;
}
