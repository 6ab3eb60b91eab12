/*
 * Ring items become editable rows, rebuilt as a whole from a stored copy by setItems(). The row
 * buttons only emit the item they belong to, so the list stays as it is until setItems() is called
 * again.
 */
#include "settingsui/ringitemlist.h"

#include "ring/localization.h"
#include "ring/ringitems.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>

QString RingItemList::detail(const RingItem &item)
{
    switch (item.kind) {
    case RingItem::Kind::website: {
        // A value without a scheme can parse as a valid URL that has only a path, so the host is
        // checked too and the whole value is shown instead.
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

RingItemList::RingItemList(QWidget *parent) : EditableRows(parent) {}

void RingItemList::setItems(const std::vector<RingItem> &items)
{
    m_items = items;
    fill(int(m_items.size()), [this](int row) { return this->row(m_items[size_t(row)]); });
}

QWidget *RingItemList::row(const RingItem &item)
{
    auto *row = new QWidget;
    const QString line = detail(item);
    // A website named after its own host would show the same text twice, so the line is left empty
    // then.
    QHBoxLayout *layout = newRow(row, RingItems::icon(item), item.name, line != item.name ? line : QString());
    if (item.kind == RingItem::Kind::collection) {
        auto *edit = new QPushButton(L(QStringLiteral("Edit…")), row);
        edit->setFlat(true);
        // The item is captured by value, so the signal does not depend on m_items, which
        // setItems() replaces.
        connect(edit, &QPushButton::clicked, this, [this, item] { emit editRequested(item); });
        layout->addWidget(edit);
    }
    addRemoveButton(row, layout, [this, item] { emit removeRequested(item); });
    return row;
}
