#pragma once

#include "platform/desktopsettings.h"
#include "platform/modifierflags.h"
#include "platform/symbolichotkeys.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The desktop's shortcuts that stand for the system's symbolic hot keys: GNOME's input-source switching
// keys (previous: 60, next: 61), read through the desktop's settings. Nothing else has a counterpart here:
// the system search keys (64, 65) are reported off.
class DesktopSymbolicHotKeys final : public SymbolicHotKeys {
public:
    explicit DesktopSymbolicHotKeys(DesktopSettings &settings) : m_settings(settings) {}

    QVariantMap read() override;

    // The table entry for a desktop setting's list of accelerators: enabled with the first one that names a
    // key of ours, else disabled (an empty list is a shortcut the user switched off).
    static QVariantMap entry(const QStringList &accelerators);

    struct KeyCombination {
        int virtualKeyCode;
        ModifierFlags modifiers;
    };
    // A GTK accelerator ("<Super>space", "<Shift><Control>Tab"): none when a modifier is not one of the four
    // (Meta, Hyper) or the key is not in the key-code table.
    static std::optional<KeyCombination> parseAccelerator(const QString &accelerator);

private:
    DesktopSettings &m_settings;
};

} // namespace platform
