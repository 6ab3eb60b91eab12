#include "settingsui/ringitemlist.h"

#include "ring/localization.h"
#include "ring/ringitems.h"
#include "settingsui/formparts.h"
#include "settingsui/rowlist.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

QString RingItemList::detail(const RingItem &item)
{
    switch (item.kind) {
    case RingItem::Kind::website: {
        const QUrl url(item.value);
        return url.isValid() && !url.host().isEmpty() ? url.host() : item.value;
    }
    case RingItem::Kind::shortcut: return L(QStringLiteral("Shortcuts"));
    case RingItem::Kind::file: return L(QStringLiteral("File"));
    case RingItem::Kind::app: return L(QStringLiteral("App"));
    case RingItem::Kind::collection: return L(QStringLiteral("%@ in it"), qint64(item.members ? item.members->size() : 0));
    case RingItem::Kind::desktops: return L(QStringLiteral("Overview"));
    }
    return {};
}

RingItemList::RingItemList(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_rows = new RowList(this);
    layout->addWidget(m_rows);
    connect(m_rows, &RowList::moved, this, &RingItemList::moveRequested);
}

void RingItemList::setItems(const std::vector<RingItem> &items)
{
    m_items = items;
    m_rows->fill(int(m_items.size()), [this](int row) { return this->row(m_items[size_t(row)]); });
    // The rows take their own height: the list grows with them inside the page.
    m_rows->fitHeight(400);
}

QWidget *RingItemList::row(const RingItem &item)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->setSpacing(8);
    auto *icon = new QLabel(row);
    icon->setPixmap(RingItems::icon(item).pixmap(QSize(20, 20)));
    icon->setFixedSize(20, 20);
    layout->addWidget(icon);
    layout->addWidget(new QLabel(item.name, row));
    const QString line = detail(item);
    if (line != item.name)
        layout->addWidget(secondaryText(line, row));
    layout->addStretch();
    if (item.kind == RingItem::Kind::collection) {
        auto *edit = new QPushButton(L(QStringLiteral("Edit…")), row);
        edit->setFlat(true);
        connect(edit, &QPushButton::clicked, this, [this, item] { emit editRequested(item); });
        layout->addWidget(edit);
    }
    auto *remove = new QToolButton(row);
    remove->setText(QStringLiteral("⊖"));
    remove->setAutoRaise(true);
    remove->setToolTip(L(QStringLiteral("Remove from the ring")));
    remove->setObjectName(QStringLiteral("remove"));
    connect(remove, &QToolButton::clicked, this, [this, item] { emit removeRequested(item); });
    layout->addWidget(remove);
    return row;
}
