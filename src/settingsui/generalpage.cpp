/*
 * Builds the form section by section, connecting each control to the shared state, a stored
 * setting or a service callback. For the login box and the language picker, a user's change goes
 * to the state, and the state's change signals lead to refresh(), which copies the state back into
 * the widgets. The constructor ends with one refresh() to fill in the first values, after the
 * connections are made, so refresh() must be able to set the login box without its handler
 * running.
 */
#include "settingsui/generalpage.h"

#include "ring/applanguage.h"
#include "ring/localization.h"
#include "ring/settingsschema.h"
#include "settingsui/pagerules.h"
#include "settingsui/settingsfields.h"
#include "settingsui/settingsstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

GeneralPage::GeneralPage(SettingsState &state, QWidget *parent) : FormPage(parent), m_state(state)
{
    // Login item.
    FormSection *login = addSection();
    m_login = new QCheckBox(L(QStringLiteral("Open Ondrel at login")), login);
    login->add(m_login);
    m_loginMessage = note(QString(), login);
    login->add(m_loginMessage);
    connect(m_login, &QCheckBox::toggled, this, [this](bool on) { m_state.setOpenAtLogin(on); });

    // Language.
    FormSection *language = addSection();
    m_language = new QComboBox;
    m_language->addItem(L(QStringLiteral("Same as system (%@)"), AppLanguage::name(AppLanguage::mac())), QString());
    // The separator takes index 1, so the languages start at index 2 and the system entry stays at
    // index 0, which refresh() falls back on.
    m_language->insertSeparator(1);
    for (const AppLanguage::Language &entry : AppLanguage::all())
        m_language->addItem(entry.name, entry.code);
    language->addLabelled(L(QStringLiteral("Language")), m_language);
    // QComboBox emits activated only for a choice by the user, so setting the index in refresh()
    // never reaches chooseLanguage().
    connect(m_language, &QComboBox::activated, this,
            [this](int index) { m_state.chooseLanguage(m_language->itemData(index).toString()); });
    m_restartRow = new QWidget(language);
    auto *restart = new QHBoxLayout(m_restartRow);
    restart->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the note the spare width, and the button keeps its natural size at
    // the trailing end.
    restart->addWidget(note(L(QStringLiteral("Ondrel changes language when it restarts.")), m_restartRow), 1);
    auto *restartButton = new QPushButton(L(QStringLiteral("Restart Ondrel")), m_restartRow);
    restart->addWidget(restartButton);
    language->add(m_restartRow);
    connect(restartButton, &QPushButton::clicked, this,
            [this] { m_state.services().restart({QStringLiteral("--settings"), QStringLiteral("general")}); });

    // Pointer and feedback.
    FormSection *pointer = addSection();
    pointer->add(settingToggle(L(QStringLiteral("Move the pointer to the window you switch to")),
                             Settings::movePointerKey, pointer));
    pointer->add(note(L(QStringLiteral("Once the app or window has come forward, the pointer glides to it, so you can "
                                       "scroll or click there straight away. It stays put if it's already over that "
                                       "window, and you can always take it back by moving the mouse.")),
                      pointer));
    // Linux has no trackpad feedback to give: the setting is kept for the builds that have it.
    QCheckBox *haptics = settingToggle(L(QStringLiteral("Trackpad feedback")), Settings::hapticsKey, pointer);
    // Disabling the box only stops the user from changing it; the stored value still shows.
    haptics->setEnabled(false);
    pointer->add(haptics);
    pointer->add(note(L(QStringLiteral("A light tick under your finger as the ring moves from one app or window to the "
                                       "next. Not available on this system.")),
                      pointer));

    // Updates.
    const SettingsServices &services = m_state.services();
    // Both the getter and the setter must be present, else the whole section is left out, heading
    // and note included.
    if (services.checksAutomatically && services.setChecksAutomatically) {
        FormSection *updates = addSection(L(QStringLiteral("Updates")));
        auto *checks = new QCheckBox(L(QStringLiteral("Check for updates automatically")), updates);
        // The value is set before the connection below, so showing it does not call the setter. It
        // is read only here, as refresh() does not touch this box.
        checks->setChecked(services.checksAutomatically());
        // The closure keeps its own copy of the setter, because the local reference `services`
        // ends with the constructor.
        connect(checks, &QCheckBox::toggled, this, [set = services.setChecksAutomatically](bool on) { set(on); });
        updates->add(checks);
        updates->add(note(GeneralRules::updateNote(services.updateHost), updates));
    }

    // Version.
    FormSection *version = addSection();
    auto *versionLine = new QLabel(services.versionLine());
    versionLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    version->addLabelled(L(QStringLiteral("Version")), versionLine);

    connect(&m_state, &SettingsState::openAtLoginChanged, this, &GeneralPage::refresh);
    connect(&m_state, &SettingsState::languageChanged, this, &GeneralPage::refresh);
    refresh();
}

void GeneralPage::refresh()
{
    {
        // setChecked() emits toggled when the value differs, and the handler would then send the
        // state its own value as if the user had clicked. The braces end the blocking right after
        // the change.
        const QSignalBlocker block(m_login);
        m_login->setChecked(m_state.openAtLogin());
    }
    // Having no message is treated as an empty text: the old message is cleared and the note is
    // hidden, so it takes no room in the section.
    const QString message = m_state.loginMessage().value_or(QString());
    m_loginMessage->setText(message);
    m_loginMessage->setVisible(!message.isEmpty());
    {
        const QSignalBlocker block(m_language);
        // findData() gives -1 for a language that is not in the list, and the picker then shows
        // the system entry at index 0.
        const int index = m_language->findData(m_state.language());
        m_language->setCurrentIndex(index < 0 ? 0 : index);
    }
    m_restartRow->setVisible(m_state.languageNeedsRestart());
}
