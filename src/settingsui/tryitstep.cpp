/*
 * Builds the page on which the user tries out the ring, and keeps its marks in step with what the
 * ring reports. The constructor lays out three rows and connects to the ring notices of
 * WindowNotices. A notice first changes the checklist, then refresh redraws the marks and the
 * warning from it, so the checklist is the one source of the page's state. The rows, their marks
 * and rowDone are tied together by position alone.
 */
#include "settingsui/tryitstep.h"

#include "ring/localization.h"
#include "settingsui/formparts.h"
#include "settingsui/guideparts.h"
#include "settingsui/windownotices.h"
#include "triggers/shortcut.h"
#include "triggers/shortcutconflicts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void TryItChecklist::ringOpened(const QVariant &sticky)
{
    // The flags are set and not cleared here, so a later opening that is not sticky leaves
    // keptOpen as it was.
    opened = true;
    // The type is tested first because QVariant would also convert other types: a non-zero number
    // or the string "yes" gives true from toBool, yet must not tick the third row.
    if (sticky.typeId() == QMetaType::Bool && sticky.toBool())
        keptOpen = true;
}

void TryItChecklist::ringPicked()
{
    switched = true;
}

TryItStep::TryItStep(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(GuideParts::pageHeading(L(QStringLiteral("Try it")), this));
    column->addWidget(secondaryText(L(QStringLiteral("This guide stays on top while you try, so you can come back to it.")), this));

    QVBoxLayout *rows = nullptr;
    column->addWidget(GuideParts::card(this, &rows, 16));
    using Detail = std::function<QString(const QString &name)>;
    // The order here must match the array in rowDone, since a row's mark is found by its index: 0
    // opened, 1 switched, 2 kept open. A new entry needs a flag there too, or its mark stays
    // pending.
    const QList<std::pair<QString, Detail>> tries{
        {L(QStringLiteral("Open the ring")),
         [](const QString &name) { return L(QStringLiteral("Hold %@. The ring appears around your cursor."), name); }},
        {L(QStringLiteral("Switch apps")),
         [](const QString &) { return L(QStringLiteral("Keep holding, move toward an app, and let go.")); }},
        {L(QStringLiteral("Keep it open")),
         [](const QString &name) {
             return L(QStringLiteral("Tap %@ instead of holding. The ring stays until you click an app, press Esc or click away."),
                      name);
         }},
    };
    for (const auto &[title, detail] : tries) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        auto *mark = new QLabel(this);
        QFont big = mark->font();
        big.setPointSizeF(big.pointSizeF() * 1.5);
        mark->setFont(big);
        // Marks are appended in row order and left without text; the refresh at the end of the
        // constructor gives them their first symbol.
        m_marks.append(mark);
        row->addWidget(mark, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto *heading = new QLabel(title, this);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        texts->addWidget(heading);
        QLabel *text = note(QString(), this);
        GuideParts::followShortcut(text, detail);
        texts->addWidget(text);
        row->addLayout(texts, 1);
        rows->addLayout(row);
    }

    // The conflict is looked up once, while the page is built. Without one m_warning stays null,
    // which refresh has to allow for.
    if (const auto warning = ShortcutConflicts::warning(Shortcut::current())) {
        m_warning = new QWidget(this);
        auto *row = new QHBoxLayout(m_warning);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        auto *sign = new QLabel(QStringLiteral("⚠"), m_warning);
        sign->setStyleSheet(QStringLiteral("color: #d9822b;"));
        row->addWidget(sign, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(8);
        texts->addWidget(GuideParts::text(
            L(QStringLiteral("%@ If the ring doesn't open, choose another shortcut, or use the middle mouse button."), *warning),
            m_warning));
        auto *choose = new QPushButton(L(QStringLiteral("Choose Another Shortcut…")), m_warning);
        // The button only posts a notice with the page's name; whoever listens to openSettings
        // shows the window.
        connect(choose, &QPushButton::clicked, this,
                [] { WindowNotices::center().postOpenSettings(QStringLiteral("shortcut")); });
        texts->addWidget(choose, 0, Qt::AlignLeft);
        row->addLayout(texts, 1);
        column->addWidget(m_warning);
    }
    column->addWidget(note(L(QStringLiteral("More to discover: reach an app with a badge to see its windows, right-click an "
                                            "app for Hide and Quit, drop files on an app to open them, and press Ctrl+, in "
                                            "the ring for Settings.")),
                           this));
    column->addStretch();

    // With this page as the context object, the connections end when it is destroyed, although the
    // notice center lives on.
    connect(&WindowNotices::center(), &WindowNotices::ringOpened, this, [this](const QVariant &sticky) {
        m_checklist.ringOpened(sticky);
        refresh();
    });
    connect(&WindowNotices::center(), &WindowNotices::ringPicked, this, [this] {
        m_checklist.ringPicked();
        refresh();
    });
    refresh();
}

bool TryItStep::rowDone(int row) const
{
    // An index outside 0 to 2 gives false, and the range is tested before the array is read.
    const bool done[] = {m_checklist.opened, m_checklist.switched, m_checklist.keptOpen};
    return row >= 0 && row < 3 && done[row];
}

void TryItStep::refresh()
{
    for (int i = 0; i < m_marks.size(); ++i) {
        const bool done = rowDone(i);
        m_marks[i]->setText(done ? QStringLiteral("✔") : QStringLiteral("○"));
        m_marks[i]->setStyleSheet(done ? QStringLiteral("color: #2e9d48;") : QStringLiteral("color: rgba(128,128,128,128);"));
    }
    // A ring opened by any means hides the warning, since only the opened flag is looked at.
    if (m_warning)
        m_warning->setVisible(!m_checklist.opened);
}
