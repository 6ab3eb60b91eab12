#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class RowList;

// The lists whose rows show an icon and a name, end with a remove button and are dragged to reorder. They
// edit nothing themselves: the owner stores each edit and shows the stored list again.
class EditableRows : public QWidget {
    Q_OBJECT
public:
    RowList *rows() const { return m_rows; }

signals:
    void moveRequested(const QList<int> &from, int to);

protected:
    explicit EditableRows(QWidget *parent);

    // Replaces the rows; the list takes their height inside the page, scrolling beyond 400 pixels.
    void fill(int count, const std::function<QWidget *(int row)> &make);
    // A new row: the icon, the name, then `detail` in secondary text when it is not empty, then the
    // stretch. What the caller adds to the returned layout goes at the row's end.
    static QHBoxLayout *newRow(QWidget *row, const QIcon &icon, const QString &name, const QString &detail = {});
    // Ends the row with the remove button ("remove"); `removed` runs on a click.
    void addRemoveButton(QWidget *row, QHBoxLayout *layout, std::function<void()> removed);

private:
    RowList *m_rows = nullptr;
};
