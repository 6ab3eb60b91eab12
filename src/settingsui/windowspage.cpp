/*
 * Shows and edits how an app's windows are displayed. Controls write to the settings store as the
 * user changes them, and refresh then works out from the layout and the thumbnail toggle which
 * rows are visible or enabled. Changes of the two permissions reported by SettingsState lead to
 * the same refresh, so the dependent rows are decided in one place.
 */
#include "settingsui/windowspage.h"

#include "ring/localization.h"
#include "ring/settings.h"
#include "settingsui/pagerules.h"
#include "settingsui/previewsizeslider.h"
#include "settingsui/settingsfields.h"
#include "settingsui/settingsstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

WindowsPage::WindowsPage(SettingsState &state, QWidget *parent) : FormPage(parent), m_state(state)
{
    FormSection *layout = addSection();
    m_layout = picker(allCases<WindowLayout>());
    layout->addLabelled(L(QStringLiteral("Show windows as")), m_layout);
    m_layoutNote = note(QString(), layout);
    layout->add(m_layoutNote);
    m_accessibility = new PermissionRow(L(QStringLiteral("Accessibility")), m_state.services().requestAccessibility, layout);
    layout->add(m_accessibility);
    // The activated signal comes from the user's choice alone, so selectData in refresh can change
    // the picker without causing another write. The value is written first because refresh reads
    // the layout back from the settings.
    connect(m_layout, &QComboBox::activated, this, [this](int index) {
        SettingsFields::write(QLatin1String(Settings::windowLayoutKey), m_layout->itemData(index).toString());
        refresh();
    });

    FormSection *thumbnails = addSection();
    m_thumbnails = new QCheckBox(L(QStringLiteral("Window thumbnails")), thumbnails);
    thumbnails->add(m_thumbnails);
    m_slider = new PreviewSizeSlider(thumbnails);
    thumbnails->add(m_slider);
    m_screenRecording = new PermissionRow(L(QStringLiteral("Screen Recording")), m_state.services().requestScreenRecording,
                                          thumbnails);
    thumbnails->add(m_screenRecording);
    // Inserts the note before the item that is last in the body at this point, not after it.
    body()->insertWidget(body()->count() - 1,
                         note(L(QStringLiteral("Outer arc: each window is a thumbnail and the one you point at grows. "
                                               "Column: each title gets a small thumbnail and the one you point at opens "
                                               "a large preview beside the list.")),
                              this));
    // The stored values are loaded before the signals are connected; the other way round, loading
    // a checked toggle would write the setting straight back.
    m_thumbnails->setChecked(SettingsFields::boolValue(QLatin1String(Settings::thumbnailsKey)));
    m_slider->setWidth(SettingsFields::realValue(QLatin1String(Settings::previewSizeKey)));
    connect(m_thumbnails, &QCheckBox::toggled, this, [this](bool on) {
        SettingsFields::write(QLatin1String(Settings::thumbnailsKey), on);
        refresh();
    });
    // The width decides nothing about the other rows, so no refresh follows.
    connect(m_slider, &PreviewSizeSlider::widthEdited, this,
            [](double width) { SettingsFields::write(QLatin1String(Settings::previewSizeKey), width); });

    connect(&m_state, &SettingsState::accessibilityChanged, this, &WindowsPage::refresh);
    connect(&m_state, &SettingsState::screenRecordingChanged, this, &WindowsPage::refresh);
    // Fills in the picker, the notes and the permission rows, which have no content of their own
    // until now.
    refresh();
}

void WindowsPage::refresh()
{
    const WindowLayout layout = SettingsFields::enumValue<WindowLayout>(QLatin1String(Settings::windowLayoutKey));
    selectData(m_layout, toRaw(layout));
    m_layoutNote->setText(detail(layout));
    // The layout comes from the settings but the thumbnail state from the check box itself, so the
    // box must hold its stored value before the first refresh.
    const WindowsRules::Rows rows = WindowsRules::rows(layout, m_thumbnails->isChecked());
    m_accessibility->present(rows.accessibilityRow, m_state.accessibility(),
                             L(QStringLiteral("Needed to list window titles and bring up one window.")));
    // The toggle is disabled where it does not apply and keeps its checked state, while the slider
    // is hidden altogether.
    m_thumbnails->setEnabled(rows.thumbnailToggleEnabled);
    m_slider->setVisible(rows.previewSlider);
    m_screenRecording->present(rows.screenRecordingRow, m_state.screenRecording(),
                               L(QStringLiteral("Needed to capture the thumbnails. Quit and reopen Ondrel after allowing it.")));
}
