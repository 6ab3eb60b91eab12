/*
 * Builds the guide's page of first choices. Controls are set from their stored or system value
 * before their signals are connected, so filling the page writes nothing. After that a change
 * takes effect at once: the login toggle goes through the services and is then corrected from the
 * real state, while the other controls write their key through SettingsFields.
 */
#include "settingsui/setupstep.h"

#include "ring/localization.h"
#include "ring/settingsenums.h"
#include "ring/settingsschema.h"
#include "settingsui/formparts.h"
#include "settingsui/guideparts.h"
#include "settingsui/settingsfields.h"
#include "triggers/shortcut.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// openAtLogin and setOpenAtLogin are called without a check, and an empty std::function throws, so
// both must be filled, as withDefaults() does.
SetUpStep::SetUpStep(SettingsServices services, QWidget *parent) : QWidget(parent), m_services(std::move(services))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(GuideParts::pageHeading(L(QStringLiteral("Make it yours")), this));
    column->addWidget(GuideParts::text(
        L(QStringLiteral("All of this is in Settings too (the tray icon → Settings…, or Ctrl+, in the ring).")), this));
    QVBoxLayout *card = nullptr;
    column->addWidget(GuideParts::card(this, &card, 14));

    m_login = new QCheckBox(L(QStringLiteral("Open Ondrel at login")), this);
    m_login->setChecked(m_services.openAtLogin());
    card->addWidget(m_login);
    m_loginMessage = note(QString(), this);
    m_loginMessage->hide();
    card->addWidget(m_loginMessage);
    connect(m_login, &QCheckBox::toggled, this, [this](bool on) {
        // A returned text is shown under the toggle; a later switch that returns none hides it
        // again.
        const std::optional<QString> message = m_services.setOpenAtLogin(on);
        m_loginMessage->setText(message.value_or(QString()));
        m_loginMessage->setVisible(message.has_value());
        // Without the blocker a failed switch would run this handler again: ticked on, refused and
        // set back to off, the box would emit toggled(false), call setOpenAtLogin(false) and could
        // lose the message just shown.
        const QSignalBlocker block(m_login);
        m_login->setChecked(m_services.openAtLogin());
    });
    card->addWidget(divider(this));

    auto *form = new QFormLayout;
    m_appSet = picker(allCases<AppSet>());
    selectData(m_appSet, toRaw(SettingsFields::enumValue<AppSet>(QLatin1String(Settings::appSetKey))));
    form->addRow(L(QStringLiteral("Apps on the ring")), m_appSet);
    card->addLayout(form);
    // activated comes from the user's pick, not from a selection made in code. The item's data
    // holds the raw value to store.
    connect(m_appSet, &QComboBox::activated, this, [this](int index) {
        SettingsFields::write(QLatin1String(Settings::appSetKey), m_appSet->itemData(index).toString());
    });
    // Only a desktop with a dock has one to hide: the switch and its note show then.
    auto *dock = new QWidget(this);
    // One container for the switch and its note, so that both appear or stay away together; it
    // takes the card's spacing so they sit like the card's own rows.
    auto *dockRows = new QVBoxLayout(dock);
    dockRows->setContentsMargins(0, 0, 0, 0);
    dockRows->setSpacing(card->spacing());
    auto *hideDock = new QCheckBox(L(QStringLiteral("Hide the dock")), dock);
    hideDock->setChecked(SettingsFields::boolValue(QLatin1String(Settings::hideDockKey)));
    connect(hideDock, &QCheckBox::toggled, this, [](bool on) { SettingsFields::write(QLatin1String(Settings::hideDockKey), on); });
    dockRows->addWidget(hideDock);
    dockRows->addWidget(note(L(QStringLiteral("Keeps the dock out of sight so Ondrel can take its place. Turning this off, or "
                                              "quitting Ondrel, puts it back as it was.")),
                             dock));
    card->addWidget(dock);
    showWhen(m_services.hasDock, {dock}, this);
    card->addWidget(divider(this));

    // Shares its key with the mouse checkbox on the Shortcut page. Which button opens the ring is
    // a separate key, left alone here.
    m_middleClick = new QCheckBox(L(QStringLiteral("Middle-click opens the ring")), this);
    m_middleClick->setChecked(SettingsFields::boolValue(QLatin1String(Settings::middleClickKey)));
    connect(m_middleClick, &QCheckBox::toggled, this,
            [](bool on) { SettingsFields::write(QLatin1String(Settings::middleClickKey), on); });
    card->addWidget(m_middleClick);
    auto *shortcutForm = new QFormLayout;
    m_shortcut = new QLabel(this);
    // The callback only words the text, with the shortcut's name in place of %@.
    GuideParts::followShortcut(m_shortcut, [](const QString &name) { return L(QStringLiteral("Hold %@"), name); });
    shortcutForm->addRow(L(QStringLiteral("Shortcut")), m_shortcut);
    card->addLayout(shortcutForm);
    column->addStretch();
}
