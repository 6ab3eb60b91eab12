#pragma once

#include "ring/rawvalue.h"

#include <QString>
#include <QVariant>

#include <array>

// The pages of the Settings window, in tab order. The raw value is what travels as text: after "--settings"
// and "--windows settings" on the command line, in the bridge's showSettings message and as the object of
// the open-settings notice.
enum class SettingsTab { general, shortcut, apps, look, windows, actions };

template <> struct RawValues<SettingsTab> {
    static constexpr std::array table{RawCase{SettingsTab::general, "general"}, RawCase{SettingsTab::shortcut, "shortcut"},
                                      RawCase{SettingsTab::apps, "apps"},       RawCase{SettingsTab::look, "look"},
                                      RawCase{SettingsTab::windows, "windows"}, RawCase{SettingsTab::actions, "actions"}};
};

// The tab's localised title.
QString title(SettingsTab tab);

// The page an incoming name asks for: a text that is one of the raw values; anything else (missing, not
// text, no page's name) is the General page.
SettingsTab settingsTabNamed(const QVariant &name);
