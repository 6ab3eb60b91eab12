#include "system/dockhider.h"

#include "platform/dbus/busnames.h"
#include "platform/preferences.h"
#include "system/logging.h"

#include <QSet>

#include <algorithm>

namespace DockHider {

namespace {

const QString ownersKey = QStringLiteral("owners");
const QString savedKey = QStringLiteral("saved");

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

} // namespace

bool isHidden()
{
    const std::unique_ptr<DockDomain> dock = DockDomain::current();
    return dock && dock->isHidden();
}

void want(bool wanted, const QString &owner)
{
    const std::unique_ptr<DockDomain> dock = DockDomain::current();
    Environment environment;
    environment.suite = &platform::Preferences::domain(QString::fromLatin1(suiteName));
    environment.dock = dock.get();
    // Alive unless the bus says otherwise: without a bus nobody can tell, and nobody is dropped.
    environment.isRunning = [](const QString &name) { return platform::busnames::hasOwner(name).value_or(true); };
    want(wanted, owner, environment);
}

void want(bool wanted, const QString &owner, const Environment &environment)
{
    DockDomain *dock = environment.dock;
    const bool written = environment.suite->edit([&](QVariantMap &suite) {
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
            if (!isSaved(suite)) {
                for (const DockDomain::Key &key : dock->keys()) {
                    const QVariant value = dock->value(key.name);
                    if (value.isValid())
                        suite.insert(originalKey(key.name), value);
                    else
                        suite.remove(originalKey(key.name));
                }
                suite.insert(savedKey, true);
            }
            if (dock->isHidden())
                return;
            for (const DockDomain::Key &key : dock->keys())
                dock->write(key.name, key.hidden);
            dock->restart();
            return;
        }

        if (!isSaved(suite))
            return;
        for (const DockDomain::Key &key : dock->keys()) {
            dock->write(key.name, suite.value(originalKey(key.name)));
            suite.remove(originalKey(key.name));
        }
        suite.insert(savedKey, false);
        dock->restart();
    });
    if (!written)
        qCWarning(lcSystem) << "dock: the suite" << environment.suite->name() << "could not be written";
}

} // namespace DockHider
