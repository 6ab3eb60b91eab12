#pragma once

#include <QListWidget>

#include <functional>

// A list of widget rows that the user reorders by dragging. It never reorders itself: a drag reports the
// move (moved) and the owner stores it and fills the list again.
class RowList final : public QListWidget {
    Q_OBJECT
public:
    explicit RowList(QWidget *parent = nullptr);
    // Replaces the rows: `count` rows made by `make`.
    void fill(int count, const std::function<QWidget *(int row)> &make);
    // Makes the list exactly as tall as its rows, scrolling beyond `most`; hidden while it has none.
    void fitHeight(int most);

signals:
    // The row at `from` is to go before the row at `to` (the row count: to the end).
    void moved(const QList<int> &from, int to);

protected:
    void dropEvent(QDropEvent *event) override;
};
