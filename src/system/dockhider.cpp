#include "system/dockhider.h"

#include "platform/dbus/busnames.h"
#include "platform/preferences.h"
#include "system/logging.h"

#include <QSet>
#include <QThreadPool>

#include <algorithm>

namespace DockHider {

namespace {

const QString ownersKey = QStringLiteral("owners");
const QString savedKey = QStringLiteral("saved");
const QString restoresKey = QStringLiteral("restores"); // how many times the dock was put back

QString originalKey(const QString &key)
{
    return QStringLiteral("original.") + key;
}

QStringList storedOwners(const QVariantMap &suite)
{
    const QVariant value = suite.value(ownersKey);
    QStringList owners;
    if (value.metaType().id() != QMetaType::QVariantList)
        return owners;
    for (const QVariant &element : value.toList())
        if (element.metaType().id() == QMetaType::QString)
            owners << element.toString();
        else
            return {}; // not an array of text: read as missing
    return owners;
}

bool isSaved(const QVariantMap &suite)
{
    const QVariant value = suite.value(savedKey);
    return value.metaType().id() == QMetaType::Bool && value.toBool();
}

// One thread, so that the calls run one after the other, in order. Never destroyed: a call still waiting on
// the dock when the process ends must not hold up its end.
QThreadPool &worker()
{
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

} // namespace

bool isHidden()
{
    const std::unique_ptr<DockDomain> dock = DockDomain::current();
    return dock && dock->isHidden();
}

void want(bool wanted, const QString &owner)
{
    worker().start([wanted, owner] {
        const QDeadlineTimer deadline(callLimit);
        const std::unique_ptr<DockDomain> dock = DockDomain::current();
        Environment environment;
        environment.suite = &platform::Preferences::domain(QString::fromLatin1(suiteName));
        environment.dock = dock.get();
        // Alive unless the bus says otherwise: without a bus nobody can tell, and nobody is dropped.
        environment.isRunning = [](const QString &name) { return platform::busnames::hasOwner(name).value_or(true); };
        environment.deadline = deadline;
        want(wanted, owner, environment);
    });
}

bool settle(std::chrono::milliseconds limit)
{
    const bool done = worker().waitForDone(int(limit.count()));
    if (!done)
        qCWarning(lcSystem) << "dock: its settings did not answer in time; left as they are";
    return done;
}

namespace {

// One try at bringing the dock in line with the owners' wishes; false when the dock was read before another
// process put it back, so that the reading describes a dock that is no more and must be taken again.
bool attempt(bool wanted, const QString &owner, const Environment &environment)
{
    DockDomain *dock = environment.dock;
    // How many times the dock has been put back, before it is read: a count that moves by the time the suite
    // is locked means the reading may be of the hidden dock another process has since restored.
    qlonglong restores = 0;
    environment.suite->edit([&](QVariantMap &suite) { restores = suite.value(restoresKey).toLongLong(); });
    const auto inTime = [&] {
        if (!environment.deadline.hasExpired())
            return true;
        qCWarning(lcSystem) << "dock: its settings answer too slowly; the rest is left for later";
        return false;
    };
    // The dock as it is now, read before the suite is locked. Complete or not at all: a value that could
    // not be read in time must not be saved as the dock's own.
    std::optional<QHash<QString, QVariant>> reading;
    if (dock) {
        QHash<QString, QVariant> values;
        bool complete = true;
        for (const DockDomain::Key &key : dock->keys()) {
            if (!(complete = inTime()))
                break;
            values.insert(key.name, dock->value(key.name));
        }
        if (complete)
            reading = std::move(values);
    }

    enum class Next { nothing, hide, restore };
    Next next = Next::nothing;
    QHash<QString, QVariant> saved;
    bool stale = false;
    const bool written = environment.suite->edit([&](QVariantMap &suite) {
        if (suite.value(restoresKey).toLongLong() != restores) {
            stale = true;
            return;
        }
        QSet<QString> owners;
        for (const QString &o : storedOwners(suite))
            if (o == owner || !environment.isRunning || environment.isRunning(o))
                owners.insert(o);
            else
                qCInfo(lcSystem) << "dock: dropped" << o << "which no longer runs";
        if (wanted)
            owners.insert(owner);
        else
            owners.remove(owner);
        QStringList sorted(owners.cbegin(), owners.cend());
        std::sort(sorted.begin(), sorted.end());
        suite.insert(ownersKey, QVariantList(sorted.cbegin(), sorted.cend()));
        if (!dock)
            return;

        if (!owners.isEmpty()) {
            if (!reading)
                return;
            if (!isSaved(suite)) {
                for (const DockDomain::Key &key : dock->keys()) {
                    const QVariant value = reading->value(key.name);
                    if (value.isValid())
                        suite.insert(originalKey(key.name), value);
                    else
                        suite.remove(originalKey(key.name));
                }
                suite.insert(savedKey, true);
            }
            if (!dock->isHiddenBy(*reading))
                next = Next::hide;
            return;
        }
        if (!isSaved(suite))
            return;
        // The saved values stay in the suite until they are back in the dock.
        for (const DockDomain::Key &key : dock->keys())
            saved.insert(key.name, suite.value(originalKey(key.name)));
        next = Next::restore;
    });
    if (!written) {
        qCWarning(lcSystem) << "dock: the suite" << environment.suite->name() << "could not be written";
        return true;
    }
    if (stale)
        return false;
    if (next == Next::nothing)
        return true;

    bool complete = true;
    for (const DockDomain::Key &key : dock->keys()) {
        if (!(complete = inTime()))
            break;
        dock->write(key.name, next == Next::hide ? key.hidden : saved.value(key.name));
    }
    dock->restart();
    if (next == Next::hide || !complete)
        return true;
    // Restored: the saved values are given up, unless an owner came meanwhile (it hides the dock again and
    // the saved values still describe the dock from before).
    environment.suite->edit([&](QVariantMap &suite) {
        if (!storedOwners(suite).isEmpty() || !isSaved(suite))
            return;
        for (const DockDomain::Key &key : dock->keys())
            suite.remove(originalKey(key.name));
        suite.insert(savedKey, false);
        suite.insert(restoresKey, suite.value(restoresKey).toLongLong() + 1);
    });
    return true;
}

} // namespace

void want(bool wanted, const QString &owner, const Environment &environment)
{
    for (int tries = 0; tries < 3; ++tries)
        if (attempt(wanted, owner, environment))
            return;
    qCWarning(lcSystem) << "dock: put back by another process while it was read, three times; the wish of" << owner
                        << "is left for the next change";
}

} // namespace DockHider
