/*
 * Shows and edits how the ring is opened, by key, mouse button or double tap, and what picking the
 * current app does. Controls write their key as soon as the user changes them; recording a
 * shortcut is left to ShortcutRecorder. The parts that depend on other state, such as the notes,
 * the Reset button and the conflict warning, are worked out in refresh(). It runs at the end of
 * construction and again when the recorder, the accessibility permission, the mouse checkbox or
 * the current-app picker changes.
 */
#include "settingsui/shortcutpage.h"

#include "ring/localization.h"
#include "ring/settingsenums.h"
#include "settingsui/pagerules.h"
#include "settingsui/settingsfields.h"
#include "settingsui/settingsstate.h"
#include "triggers/shortcutconflicts.h"
#include "triggers/shortcutrecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ShortcutPage::ShortcutPage(SettingsState &state, QWidget *parent)
    : FormPage(parent), m_state(state), m_recorder(new ShortcutRecorder(this))
{
    FormSection *keyboard = addSection(L(QStringLiteral("Keyboard")));
    auto *buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    m_record = new QPushButton(buttons);
    m_record->setMinimumWidth(110);
    m_reset = new QPushButton(L(QStringLiteral("Reset")), buttons);
    buttonRow->addWidget(m_record);
    buttonRow->addWidget(m_reset);
    keyboard->addLabelled(L(QStringLiteral("Open the ring")), buttons);
    m_recorderNote = note(QString(), keyboard);
    keyboard->add(m_recorderNote);
    m_accessibility = new PermissionRow(L(QStringLiteral("Accessibility")), m_state.services().requestAccessibility, keyboard);
    keyboard->add(m_accessibility);
    m_conflict = note(QString(), keyboard);
    m_conflict->setStyleSheet(QStringLiteral("color: #d9822b;"));
    keyboard->add(m_conflict);
    // The same button starts and ends a recording; its title follows in refresh(), through the
    // recorder's changed signal.
    connect(m_record, &QPushButton::clicked, m_recorder, &ShortcutRecorder::toggle);
    connect(m_reset, &QPushButton::clicked, m_recorder, &ShortcutRecorder::reset);

    FormSection *mouse = addSection(L(QStringLiteral("Mouse")));
    m_mouse = new QCheckBox(L(QStringLiteral("A mouse button opens the ring")), mouse);
    mouse->add(m_mouse);
    m_button = picker(allCases<MouseButton>());
    m_buttonRow = mouse->addLabelled(L(QStringLiteral("Button")), m_button);
    m_mouseNote = note(QString(), mouse);
    mouse->add(m_mouseNote);
    // Set before the connection below, whose handler calls refresh(): m_pick and m_pickNote aren't
    // made yet at this point.
    m_mouse->setChecked(SettingsFields::boolValue(QLatin1String(Settings::middleClickKey)));
    selectData(m_button, toRaw(SettingsFields::enumValue<MouseButton>(QLatin1String(Settings::mouseButtonKey))));
    connect(m_mouse, &QCheckBox::toggled, this, [this](bool on) {
        SettingsFields::write(QLatin1String(Settings::middleClickKey), on);
        refresh();
    });
    connect(m_button, &QComboBox::activated, this, [this](int index) {
        // This enumeration's raw value is a number, stored as a 64-bit integer; the current-app
        // choice below is stored as text.
        SettingsFields::write(QLatin1String(Settings::mouseButtonKey), qint64(m_button->itemData(index).toInt()));
    });

    FormSection *tap = addSection();
    auto *doubleTap = new QCheckBox(L(QStringLiteral("Double-tap for the last app")), tap);
    doubleTap->setChecked(SettingsFields::boolValue(QLatin1String(Settings::doubleTapKey)));
    // Nothing else on the page depends on this switch, so its handler needs no refresh().
    connect(doubleTap, &QCheckBox::toggled, this,
            [](bool on) { SettingsFields::write(QLatin1String(Settings::doubleTapKey), on); });
    tap->add(doubleTap);
    tap->add(note(L(QStringLiteral("Tap the shortcut (or the mouse button) twice quickly to go straight back to the app "
                                   "you were in before, like a quick Alt-Tab.")),
                  tap));

    FormSection *pick = addSection();
    m_pick = picker(allCases<CurrentAppPick>());
    selectData(m_pick, toRaw(SettingsFields::enumValue<CurrentAppPick>(QLatin1String(Settings::currentAppPickKey))));
    pick->addLabelled(L(QStringLiteral("Picking the app you're in")), m_pick);
    m_pickNote = note(QString(), pick);
    pick->add(m_pickNote);
    connect(m_pick, &QComboBox::activated, this, [this](int index) {
        SettingsFields::write(QLatin1String(Settings::currentAppPickKey), m_pick->itemData(index).toString());
        refresh();
    });

    connect(m_recorder, &ShortcutRecorder::changed, this, &ShortcutPage::refresh);
    // Comes from the once-a-second re-check, so a permission granted elsewhere updates the row and
    // the notes while the page is open.
    connect(&m_state, &SettingsState::accessibilityChanged, this, &ShortcutPage::refresh);
    // Has to come after the sections are built, as it uses their widgets without checking for
    // null.
    refresh();
}

void ShortcutPage::hideEvent(QHideEvent *event)
{
    // Leaving the page (another tab, or the window closing) ends a recording.
    m_recorder->stop();
    FormPage::hideEvent(event);
}

// Reads the recorder, the permission, the mouse checkbox and the picker afresh and changes only
// widgets, not stored settings, so calling it again does no harm.
void ShortcutPage::refresh()
{
    const Shortcut shortcut = m_recorder->shortcut();
    const bool recording = m_recorder->isRecording();
    m_record->setText(ShortcutRules::buttonTitle(shortcut, recording));
    m_reset->setVisible(ShortcutRules::showsReset(shortcut, recording));
    m_recorderNote->setText(ShortcutRules::note(m_recorder->message(), recording));
    const bool accessibilityRow = ShortcutRules::showsAccessibilityRow(shortcut, recording);
    m_accessibility->present(accessibilityRow, m_state.accessibility(), ShortcutRules::accessibilityReason(shortcut));
    // During a recording no conflict is looked up for the shortcut still in force.
    const auto conflict = ShortcutRules::conflict(recording ? std::nullopt : ShortcutConflicts::warning(shortcut), recording);
    // With no conflict this leaves a lone warning sign, which the next line hides.
    m_conflict->setText(QStringLiteral("⚠ ") + conflict.value_or(QString()));
    m_conflict->setVisible(conflict.has_value());

    // Hiding the button choice doesn't clear it: its key stays stored for when the mouse is
    // switched on again.
    m_buttonRow->setVisible(m_mouse->isChecked());
    m_mouseNote->setText(ShortcutRules::mouseNote(m_state.accessibility()));
    // Taken from the picker, which already holds the new choice when activated arrives; text that
    // is no raw value counts as nothing.
    const auto pick = fromRaw<CurrentAppPick>(m_pick->currentData().toString()).value_or(CurrentAppPick::nothing);
    m_pickNote->setText(ShortcutRules::pickNote(pick, m_state.accessibility()));
}
