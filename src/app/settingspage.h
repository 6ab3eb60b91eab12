#pragma once

#include "ring/rawvalue.h"

#include <QString>

#include <optional>

// The pages of the Settings window, as the command line, the bridge and the status menu name them.
enum class SettingsPage { general, shortcut, apps, look, windows, actions };

template <> struct RawValues<SettingsPage> {
    static constexpr std::array table{RawCase{SettingsPage::general, "general"}, RawCase{SettingsPage::shortcut, "shortcut"},
                                      RawCase{SettingsPage::apps, "apps"}, RawCase{SettingsPage::look, "look"},
                                      RawCase{SettingsPage::windows, "windows"}, RawCase{SettingsPage::actions, "actions"}};
};

// The page a text names; the first page for anything else.
inline SettingsPage settingsPage(const QString &text)
{
    return fromRaw<SettingsPage>(text).value_or(SettingsPage::general);
}
