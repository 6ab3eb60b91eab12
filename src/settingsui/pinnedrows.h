#pragma once

#include "settingsui/editablerows.h"

#include <QStringList>

// The rows of the pinned apps and folders: icon, name and a remove button, dragged to reorder.
class PinnedRows final : public EditableRows {
    Q_OBJECT
public:
    explicit PinnedRows(QWidget *parent = nullptr);
    void setPaths(const QStringList &paths);

signals:
    void removeRequested(const QString &path);

private:
    QWidget *row(const QString &path);

    QStringList m_paths;
};
