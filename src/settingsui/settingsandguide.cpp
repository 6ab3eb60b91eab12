/*
 * Settings and the guide get the same services, and an openSettings notice shows Settings on the
 * tab it names.
 */
#include "settingsui/settingsandguide.h"

#include "settingsui/windownotices.h"

SettingsAndGuide::SettingsAndGuide(const SettingsServices &services, QObject *parent)
    : QObject(parent), m_settings(services), m_guide(services)
{
    connect(&WindowNotices::center(), &WindowNotices::openSettings, this,
            [this](const QVariant &page) { m_settings.show(settingsTabNamed(page)); });
}
