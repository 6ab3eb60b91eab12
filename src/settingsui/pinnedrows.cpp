#include "settingsui/pinnedrows.h"

#include "ring/appicons.h"
#include "ring/filepaths.h"
#include "settingsui/appsmodel.h"

#include <QHBoxLayout>
#include <QUrl>

PinnedRows::PinnedRows(QWidget *parent) : EditableRows(parent) {}

void PinnedRows::setPaths(const QStringList &paths)
{
    m_paths = paths;
    fill(int(m_paths.size()), [this](int row) { return this->row(m_paths[row]); });
}

QWidget *PinnedRows::row(const QString &path)
{
    auto *row = new QWidget;
    // Rows are not filtered: a path that no longer exists keeps its row until it is removed.
    QHBoxLayout *layout = newRow(row, AppSource::icon(QUrl::fromLocalFile(path)), AppsModel::pinnedName(FilePaths::displayName(path)));
    addRemoveButton(row, layout, [this, path] { emit removeRequested(path); });
    return row;
}
