/*
 * Builds rows of icon, name and optional detail, and passes edits outward: a drag in the row list
 * leaves as moveRequested, and a click on the remove button runs the caller's function. The code
 * here does not alter the rows in answer; new contents arrive through fill().
 */
#include "settingsui/editablerows.h"

#include "ring/localization.h"
#include "settingsui/formparts.h"
#include "settingsui/rowlist.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

EditableRows::EditableRows(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_rows = new RowList(this);
    layout->addWidget(m_rows);
    connect(m_rows, &RowList::moved, this, &EditableRows::moveRequested);
}

void EditableRows::fill(int count, const std::function<QWidget *(int row)> &make)
{
    m_rows->fill(count, make);
    m_rows->fitHeight(400);
}

QHBoxLayout *EditableRows::newRow(QWidget *row, const QIcon &icon, const QString &name, const QString &detail)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->setSpacing(8);
    auto *picture = new QLabel(row);
    picture->setPixmap(icon.pixmap(QSize(20, 20)));
    // Fixed even when the icon yields a smaller picture or none, so the names line up.
    picture->setFixedSize(20, 20);
    layout->addWidget(picture);
    // Names come from the user and from files: shown as they are, never read as markup.
    auto *label = new QLabel(name, row);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    if (!detail.isEmpty())
        layout->addWidget(secondaryText(detail, row));
    // Pushes whatever is added to the layout afterwards to the row's far end.
    layout->addStretch();
    return layout;
}

// Call it after the caller's other additions to the layout, or the button will not be the last
// thing in the row.
void EditableRows::addRemoveButton(QWidget *row, QHBoxLayout *layout, std::function<void()> removed)
{
    auto *remove = new QToolButton(row);
    remove->setText(QStringLiteral("⊖"));
    remove->setAutoRaise(true);
    remove->setToolTip(L(QStringLiteral("Remove from the ring")));
    remove->setObjectName(QStringLiteral("remove"));
    connect(remove, &QToolButton::clicked, this, std::move(removed));
    layout->addWidget(remove);
}
