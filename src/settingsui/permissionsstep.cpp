/*
 * The guide's permissions page is built once and then kept in step with the system. The thumbnails
 * checkbox, the Screen Recording request and a one-second poll each update m_state and then call
 * refresh(), which derives the texts and the visible cards from it. A handler that changes m_state
 * without calling refresh() leaves the page stale until the next poll.
 */
#include "settingsui/permissionsstep.h"

#include "platform/preferences.h"
#include "ring/localization.h"
#include "ring/settingsschema.h"
#include "settingsui/formparts.h"
#include "settingsui/guideparts.h"
#include "settingsui/onboardingflow.h"
#include "settingsui/settingsfields.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The card knows nothing of the permission itself: it reports the click, and the page decides what
// to request and when the card is visible.
PermissionCard::PermissionCard(const QString &title, bool recommended, const QString &why, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("permissionCard"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the card would have no visible panel.
    setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the panel style on the card. Without it the background and radius
    // would also apply to the labels and the button inside.
    setStyleSheet(QStringLiteral("#permissionCard { background: rgba(128, 128, 128, 20); border-radius: 12px; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    auto *mark = new QLabel(QStringLiteral("🔒"), this);
    QFont big = mark->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    mark->setFont(big);
    mark->setStyleSheet(QStringLiteral("color: #d9822b;"));
    row->addWidget(mark, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *titleRow = new QHBoxLayout;
    auto *heading = new QLabel(title, this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    titleRow->addWidget(heading);
    if (recommended) {
        auto *badge = new QLabel(L(QStringLiteral("Recommended")), this);
        badge->setStyleSheet(QStringLiteral("background: palette(highlight); color: palette(highlighted-text);"
                                            " border-radius: 7px; padding: 1px 6px;"));
        titleRow->addWidget(badge);
    }
    titleRow->addStretch();
    texts->addLayout(titleRow);
    texts->addWidget(note(why, this));
    // The stretch gives the texts all the spare width, while the lock and the button keep their
    // own.
    row->addLayout(texts, 1);
    auto *allow = new QPushButton(L(QStringLiteral("Allow…")), this);
    row->addWidget(allow, 0, Qt::AlignTop);
    connect(allow, &QPushButton::clicked, this, &PermissionCard::allowClicked);
}

PermissionsStep::PermissionsStep(SettingsServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services))
{
    // Read before any widget is built, because the checkbox starts from this state and the closing
    // refresh() needs all three values.
    m_state.thumbnails = SettingsFields::boolValue(QLatin1String(Settings::thumbnailsKey));
    m_state.accessibility = m_services.accessibility();
    m_state.screenRecording = m_services.screenRecording();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    m_heading = GuideParts::pageHeading(QString(), this);
    column->addWidget(m_heading);
    m_intro = GuideParts::text(QString(), this);
    column->addWidget(m_intro);
    m_accessibility = new PermissionCard(L(QStringLiteral("Accessibility")), true,
                                         L(QStringLiteral("Lists each app's windows and brings up the one you pick, and keeps "
                                                          "the middle click from reaching the app underneath.")),
                                         this);
    column->addWidget(m_accessibility);
    // No state changes here. The answer arrives through recheck(), so the card goes away up to
    // about a second after the permission is granted.
    connect(m_accessibility, &PermissionCard::allowClicked, this, [this] { m_services.requestAccessibility(); });

    auto *group = new QVBoxLayout;
    group->setSpacing(10);
    m_thumbnails = new QCheckBox(L(QStringLiteral("Show window thumbnails")), this);
    // Set before toggled is connected, so showing the stored value does not write it back.
    m_thumbnails->setChecked(m_state.thumbnails);
    group->addWidget(m_thumbnails);
    m_screenRecording = new PermissionCard(L(QStringLiteral("Screen Recording")), false,
                                           L(QStringLiteral("Captures the window thumbnails.")), this);
    group->addWidget(m_screenRecording);
    // The text and the button share this container, so one setVisible() shows or hides both.
    m_restart = new QWidget(this);
    auto *restart = new QHBoxLayout(m_restart);
    restart->setContentsMargins(0, 0, 0, 0);
    restart->addWidget(note(L(QStringLiteral("Allowed it in the system settings? Ondrel needs a restart to use it.")), m_restart), 1);
    auto *restartButton = new QPushButton(L(QStringLiteral("Restart Ondrel")), m_restart);
    restart->addWidget(restartButton);
    group->addWidget(m_restart);
    column->addLayout(group);
    column->addStretch();

    connect(m_thumbnails, &QCheckBox::toggled, this, [this](bool on) {
        SettingsFields::write(QLatin1String(Settings::thumbnailsKey), on);
        // refresh() looks only at m_state, so the new value is copied here as well as stored.
        m_state.thumbnails = on;
        refresh();
    });
    connect(m_screenRecording, &PermissionCard::allowClicked, this, [this] {
        m_services.requestScreenRecording();
        // Nothing clears this flag while the page lives. Turning thumbnails off hides the restart
        // offer, and turning them on again brings it back if the permission is still missing.
        m_state.screenRecordingAsked = true;
        refresh();
    });
    connect(restartButton, &QPushButton::clicked, this, [this] {
        // The guide reopens on this page after the restart, while it has never been finished.
        platform::Preferences::standard().set(QLatin1String(OnboardingFlow::stepKey), qint64(OnboardingFlow::permissionsStep));
        // Comes after the step is stored, since the restarted program has to find it there.
        m_services.restart({});
    });

    // Polling picks up a permission granted outside the program, without any action on this page.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &PermissionsStep::recheck);
    m_timer.start();
    refresh();
}

void PermissionsStep::recheck()
{
    // Only the permissions are read again; the thumbnails value follows the checkbox.
    m_state.accessibility = m_services.accessibility();
    m_state.screenRecording = m_services.screenRecording();
    refresh();
}

void PermissionsStep::refresh()
{
    // Screen Recording counts only while thumbnails are on. With Accessibility granted and
    // thumbnails off, nothing is asked and the page is headed "Windows", even if Screen Recording
    // is missing.
    const bool asks = m_state.asksAnything();
    m_heading->setText(asks ? L(QStringLiteral("Permissions")) : L(QStringLiteral("Windows")));
    m_intro->setText(asks ? L(QStringLiteral("Ondrel works without these, but they unlock the best parts."))
                          : L(QStringLiteral("Point at an open app on the ring and its windows fan out; pick one to bring it "
                                             "up. Ondrel finds them through the window manager, so there is nothing to allow.")));
    m_accessibility->setVisible(m_state.showsAccessibilityCard());
    m_screenRecording->setVisible(m_state.showsScreenRecordingCard());
    m_restart->setVisible(m_state.showsRestart());
}
