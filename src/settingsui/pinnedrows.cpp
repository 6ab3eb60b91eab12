#include "settingsui/pinnedrows.h"

#include "ring/appicons.h"
#include "ring/filepaths.h"
#include "ring/localization.h"
#include "settingsui/appsmodel.h"
#include "settingsui/rowlist.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

PinnedRows::PinnedRows(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_rows = new RowList(this);
    layout->addWidget(m_rows);
    connect(m_rows, &RowList::moved, this, &PinnedRows::moveRequested);
}

void PinnedRows::setPaths(const QStringList &paths)
{
    m_paths = paths;
    m_rows->fill(int(m_paths.size()), [this](int row) { return this->row(m_paths[row]); });
    m_rows->fitHeight(400);
}

QWidget *PinnedRows::row(const QString &path)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->setSpacing(8);
    auto *icon = new QLabel(row);
    icon->setPixmap(AppSource::icon(QUrl::fromLocalFile(path)).pixmap(QSize(20, 20)));
    icon->setFixedSize(20, 20);
    layout->addWidget(icon);
    // Rows are not filtered: a path that no longer exists keeps its row until it is removed.
    layout->addWidget(new QLabel(AppsModel::pinnedName(FilePaths::displayName(path)), row));
    layout->addStretch();
    auto *remove = new QToolButton(row);
    remove->setText(QStringLiteral("⊖"));
    remove->setAutoRaise(true);
    remove->setToolTip(L(QStringLiteral("Remove from the ring")));
    connect(remove, &QToolButton::clicked, this, [this, path] { emit removeRequested(path); });
    layout->addWidget(remove);
    return row;
}
