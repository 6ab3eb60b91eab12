#pragma once

#include <QStringList>
#include <QWidget>

class RowList;

// The rows of the pinned apps and folders: icon, name and a remove button, dragged to reorder. The owner
// stores each edit and shows the stored list again.
class PinnedRows final : public QWidget {
    Q_OBJECT
public:
    explicit PinnedRows(QWidget *parent = nullptr);
    void setPaths(const QStringList &paths);
    RowList *rows() const { return m_rows; }

signals:
    void removeRequested(const QString &path);
    void moveRequested(const QList<int> &from, int to);

private:
    QWidget *row(const QString &path);

    QStringList m_paths;
    RowList *m_rows = nullptr;
};
