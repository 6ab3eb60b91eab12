/*
 * Widget rows are filled in, dragged and measured here, while their order belongs to the owner. A
 * drop is turned into a source row and an insertion position, and moved() reports them.
 */
#include "settingsui/rowlist.h"

#include <QDropEvent>

RowList::RowList(QWidget *parent) : QListWidget(parent)
{
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void RowList::fill(int count, const std::function<QWidget *(int row)> &make)
{
    clear();
    for (int row = 0; row < count; ++row) {
        auto *item = new QListWidgetItem(this);
        QWidget *widget = make(row);
        // A list item does not take its size from its widget; fitHeight() also adds up these
        // hints.
        item->setSizeHint(widget->sizeHint());
        setItemWidget(item, widget);
    }
}

void RowList::dropEvent(QDropEvent *event)
{
    const int from = currentRow();
    QModelIndex target = indexAt(event->position().toPoint());
    int to = target.isValid() ? target.row() : count();
    if (target.isValid()) {
        const QRect rect = visualRect(target);
        // The lower half of a row means after it, so a drop there on row 2 gives 3.
        if (event->position().y() > rect.center().y())
            ++to;
    }
    // The owner moves the rows and fills the list again; the view itself changes nothing.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // Positions from and from + 1 both leave the row where it is: row 2 put before row 2 or row 3.
    if (from >= 0 && to != from && to != from + 1)
        emit moved({from}, to);
}

void RowList::fitHeight(int most)
{
    int rows = 0;
    for (int i = 0; i < count(); ++i)
        rows += item(i)->sizeHint().height();
    setFixedHeight(std::min(rows + 2 * frameWidth() + 4, most));
    setVisible(rows > 0);
}
