/*
 * Lays out a static picture of a panel, an arrow and an open menu, with text above and below it.
 * The picture is made of ordinary labels and frames with no click handlers. Its three parts sit in
 * separate rows that line up only because their fixed widths and trailing spaces agree, so a
 * change to one of these numbers means changing the others. Only the closing sentence changes
 * later, when the shortcut does.
 */
#include "settingsui/menubarstep.h"

#include "ring/brand.h"
#include "ring/localization.h"
#include "settingsui/formparts.h"
#include "settingsui/guideparts.h"
#include "triggers/shortcut.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QFrame *plate(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    // The bar and the menu share this name; the selector keeps the fill and the rounding off the
    // labels inside them.
    frame->setObjectName(QStringLiteral("plate"));
    frame->setStyleSheet(QStringLiteral("#plate { background: rgba(128, 128, 128, 26); border-radius: 12px; }"));
    return frame;
}

} // namespace

QWidget *MenuBarStep::menuRow(const QString &title, const QString &key, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(new QLabel(title, row));
    // The stretch pushes the key to the trailing edge; a row with an empty key gets no second
    // label.
    layout->addStretch();
    if (!key.isEmpty())
        layout->addWidget(secondaryText(key, row));
    return row;
}

MenuBarStep::MenuBarStep(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(GuideParts::pageHeading(L(QStringLiteral("Find Ondrel in the tray")), this));
    column->addWidget(note(L(QStringLiteral("Ondrel has no window of its own and isn't in Alt-Tab. Its icon in the tray "
                                            "opens Settings and this guide, and quits Ondrel.")),
                           this));

    auto *picture = new QVBoxLayout;
    picture->setSpacing(6);
    QFrame *bar = plate(this);
    bar->setFixedHeight(52);
    auto *barRow = new QHBoxLayout(bar);
    // Counted from the bar's right edge, the margin of 18, the clock's 84 and the spacing of 16
    // put the mark's right edge at 118. The arrow and the menu below are placed by that number.
    barRow->setContentsMargins(18, 0, 18, 0);
    barRow->setSpacing(16);
    barRow->addStretch();
    auto *mark = new QLabel(bar);
    mark->setPixmap(Brand::menuBarImage().pixmap(QSize(20, 20)));
    mark->setFixedSize(38, 32);
    mark->setAlignment(Qt::AlignCenter);
    mark->setStyleSheet(QStringLiteral("background: rgba(0, 122, 255, 70); border-radius: 7px;"));
    barRow->addWidget(mark);
    auto *clock = new QLabel(QStringLiteral("Mon 9:41"), bar);
    // The width is fixed so that the mark's place does not depend on the font or on the length of
    // the clock text.
    clock->setFixedWidth(84);
    clock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    barRow->addWidget(clock);
    picture->addWidget(bar);

    auto *arrowRow = new QHBoxLayout;
    arrowRow->addStretch();
    auto *arrow = new QLabel(QStringLiteral("↑"), this);
    QFont bold = arrow->font();
    bold.setPointSize(20);
    bold.setBold(true);
    arrow->setFont(bold);
    // As wide as the mark, so with the same trailing space the centred arrow points at the mark's
    // middle.
    arrow->setFixedWidth(38);
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setStyleSheet(QStringLiteral("color: palette(highlight);"));
    arrowRow->addWidget(arrow);
    arrowRow->addSpacing(118);
    picture->addLayout(arrowRow);

    auto *menuRowLayout = new QHBoxLayout;
    menuRowLayout->addStretch();
    QFrame *menu = plate(this);
    menu->setFixedWidth(270);
    auto *items = new QVBoxLayout(menu);
    items->setContentsMargins(8, 8, 8, 8);
    items->setSpacing(0);
    items->addWidget(menuRow(L(QStringLiteral("Show Ring")), {}, menu));
    items->addWidget(menuRow(L(QStringLiteral("Settings…")), QStringLiteral("Ctrl+,"), menu));
    items->addWidget(menuRow(L(QStringLiteral("Welcome Guide…")), {}, menu));
    auto *line = new QFrame(menu);
    line->setFrameShape(QFrame::HLine);
    items->addSpacing(4);
    items->addWidget(line);
    items->addSpacing(4);
    items->addWidget(menuRow(L(QStringLiteral("Quit Ondrel")), QStringLiteral("Ctrl+Q"), menu));
    menuRowLayout->addWidget(menu);
    // The mark's middle is 118 + 19 = 137 from the right edge. With 2 of space and a width of 270,
    // the menu's middle is at 2 + 135 = 137 too, so it hangs centred below the mark.
    menuRowLayout->addSpacing(2);
    picture->addLayout(menuRowLayout);
    column->addLayout(picture);

    // Made empty because followShortcut() fills it at once. The flag is given to both calls: here
    // it sets the rich text format, there it converts the marks.
    QLabel *hold = GuideParts::text(QString(), this, true);
    GuideParts::followShortcut(
        hold, [](const QString &name) { return L(QStringLiteral("Hold **%@** anywhere to open the ring."), name); }, true);
    column->addWidget(hold);
    // Takes up the height left over, so the content stays together at the top.
    column->addStretch();
}
