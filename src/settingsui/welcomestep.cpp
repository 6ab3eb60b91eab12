/*
 * Lays out a greeting page from top to bottom: icon, title, tagline, animated demonstration,
 * instruction and a line about the tray. Everything is set up in the constructor. The ring's icons
 * are filtered before the demonstration gets them, and the instruction takes its text from a
 * function of the shortcut's name.
 */
#include "settingsui/welcomestep.h"

#include "ring/brand.h"
#include "ring/localization.h"
#include "settingsui/flickdemo.h"
#include "settingsui/formparts.h"
#include "settingsui/guideparts.h"
#include "triggers/shortcut.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QList<QIcon> WelcomeStep::demoIcons(const QList<QIcon> &ringIcons)
{
    // Null icons are skipped before counting, so they don't use up one of the eight places. With
    // ten icons of which the third is null, the first, second and fourth to ninth are taken, in
    // that order. Fewer usable icons give a shorter list, possibly an empty one.
    QList<QIcon> icons;
    for (const QIcon &icon : ringIcons) {
        if (icon.isNull())
            continue;
        icons.append(icon);
        if (icons.size() == 8)
            break;
    }
    return icons;
}

WelcomeStep::WelcomeStep(QList<QIcon> ringIcons, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto *icon = new QLabel(this);
    QIcon appIcon = QApplication::windowIcon();
    // An application without a window icon would leave the label blank, so the tray mark stands
    // in.
    if (appIcon.isNull())
        appIcon = Brand::menuBarImage();
    icon->setPixmap(appIcon.pixmap(QSize(84, 84)));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *title = GuideParts::pageHeading(L(QStringLiteral("Welcome to Ondrel")), this, 26);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto *tagline = secondaryText(L(QStringLiteral("Your apps, at your cursor.")), this);
    tagline->setAlignment(Qt::AlignHCenter);
    column->addWidget(tagline);
    m_demo = new FlickDemo(demoIcons(ringIcons), {}, this);
    m_demo->setFixedSize(230, 238);
    column->addWidget(m_demo, 0, Qt::AlignHCenter);
    // Created empty because followShortcut supplies the sentence; the asterisks around the name
    // are Markdown for bold.
    auto *hold = GuideParts::text(QString(), this, true);
    GuideParts::followShortcut(
        hold,
        [](const QString &name) {
            return L(QStringLiteral("Hold **%@** wherever your cursor is: your apps appear in a ring around it. "
                                    "Flick toward one and let go to switch to it."),
                     name);
        },
        true);
    hold->setAlignment(Qt::AlignHCenter);
    column->addWidget(hold);
    auto *tray = new QHBoxLayout;
    tray->setSpacing(6);
    // The stretches on both sides keep the text and its mark together in the middle.
    tray->addStretch();
    tray->addWidget(secondaryText(L(QStringLiteral("Ondrel lives in the tray:")), this));
    auto *mark = new QLabel(this);
    mark->setPixmap(Brand::menuBarImage().pixmap(QSize(18, 18)));
    tray->addWidget(mark);
    tray->addStretch();
    column->addLayout(tray);
}
