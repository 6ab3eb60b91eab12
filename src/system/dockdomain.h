#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// The settings of the dock that hiding changes: a few keys, each with the value that keeps the dock out of
// sight. Values are property-list values (Boolean, floating-point number); an invalid QVariant is "none".
class DockDomain {
public:
    struct Key {
        QString name;
        QVariant hidden; // the value that hides the dock
    };

    virtual ~DockDomain() = default;
    // The keys that are saved, hidden and restored, in this order.
    virtual QList<Key> keys() const = 0;
    // The dock's value of the key; invalid when it has none or it cannot be read.
    virtual QVariant value(const QString &key) = 0;
    // Writes the key, or removes it (back to the dock's default) for an invalid value, and makes the write
    // reach the dock. Failures are logged.
    virtual void write(const QString &key, const QVariant &value) = 0;
    // Makes the dock take up its changed settings.
    virtual void restart() = 0;

    // Whether every key reads as its hidden value (a Boolean as a Boolean, a number as a number equal to it).
    bool isHidden();
    // The same test on values read before: key name → value.
    bool isHiddenBy(const QHash<QString, QVariant> &values) const;

    // The reveal delay, in seconds, that marks the dock as hidden by this program.
    static constexpr double hiddenDelay = 1000.0;
    // Whether a value is a number (a real or a whole number).
    static bool isNumber(const QVariant &value);

    // The dock the desktop has: GNOME's dock extension when its schema is installed, else the dock domain
    // of our Preferences folder when that file exists; none when there is neither (nothing to hide).
    static std::unique_ptr<DockDomain> current();
};

