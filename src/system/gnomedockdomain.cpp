/*
 * Translates between the dock extension's settings, which are read and written as GVariant text,
 * and the QVariants that DockDomain compares and saves. "show-delay" is the one number among the
 * keys; the others are Booleans, and both value() and write() branch on that name.
 */
#include "system/gnomedockdomain.h"

#include "platform/desktopsettings.h"
#include "platform/gvarianttext.h"
#include "system/logging.h"

GnomeDockDomain::GnomeDockDomain(platform::DesktopSettings &settings) : m_settings(settings)
{
}

QList<DockDomain::Key> GnomeDockDomain::keys() const
{
    // The C++ type of each value matters: isHiddenBy() picks the Boolean or the number test from
    // it.
    return {{QStringLiteral("dock-fixed"), false},
            {QStringLiteral("autohide"), true},
            {QStringLiteral("intellihide"), false},
            {QStringLiteral("show-delay"), DockDomain::hiddenDelay}};
}

QVariant GnomeDockDomain::value(const QString &key)
{
    const std::optional<QString> text = m_settings.get(QString::fromLatin1(schema), key);
    if (!text)
        return {};
    if (key == QStringLiteral("show-delay")) {
        const std::optional<double> number = platform::gvarianttext::toDouble(*text);
        // Text that does not parse reads the same as no text: an invalid value.
        return number ? QVariant(*number) : QVariant();
    }
    const std::optional<bool> flag = platform::gvarianttext::toBool(*text);
    return flag ? QVariant(*flag) : QVariant();
}

void GnomeDockDomain::write(const QString &key, const QVariant &value)
{
    const QString s = QString::fromLatin1(schema);
    bool done = false;
    // An invalid value stands for a key that had none, so it is reset rather than set. A saved
    // whole number 2 passes isNumber() and is written as the floating-point 2.0.
    if (!value.isValid())
        done = m_settings.reset(s, key);
    else if (key == QStringLiteral("show-delay") && DockDomain::isNumber(value))
        done = m_settings.set(s, key, platform::gvarianttext::fromDouble(value.toDouble()));
    else if (key != QStringLiteral("show-delay") && value.metaType().id() == QMetaType::Bool)
        done = m_settings.set(s, key, platform::gvarianttext::fromBool(value.toBool()));
    else
        done = m_settings.reset(s, key); // a saved value of another type: back to the default
    if (!done)
        qCWarning(lcSystem) << "dock: cannot write" << key << "of" << s;
}
