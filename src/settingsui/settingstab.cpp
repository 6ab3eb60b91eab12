/*
 * Turns a tab into its title and an incoming name into a tab; unknown values give an empty title
 * or the General page instead of an error.
 */
#include "settingsui/settingstab.h"

#include "ring/localization.h"

QString title(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general: return L(QStringLiteral("General"));
    case SettingsTab::shortcut: return L(QStringLiteral("Shortcut"));
    case SettingsTab::apps: return L(QStringLiteral("Apps"));
    case SettingsTab::look: return L(QStringLiteral("Look"));
    case SettingsTab::windows: return L(QStringLiteral("Windows"));
    case SettingsTab::actions: return L(QStringLiteral("Actions"));
    }
    return {};
}

SettingsTab settingsTabNamed(const QVariant &name)
{
    // Checked before toString(), which would also turn a number into text.
    if (name.typeId() != QMetaType::QString)
        return SettingsTab::general;
    return fromRaw<SettingsTab>(name.toString()).value_or(SettingsTab::general);
}
