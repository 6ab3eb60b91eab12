#pragma once

#include "ring/ringitem.h"

#include <QDialog>
#include <QStringList>

class AppsModel;
class QLabel;
class QLineEdit;
class QPushButton;
class RingItemList;

// The sheet in which a collection is named and filled. Every change is stored the moment it is made
// through the Apps page's model; the sheet has nothing to commit when it closes. When the collection is no
// longer on the ring the sheet stays empty until closed.
class CollectionSheet final : public QDialog {
    Q_OBJECT
public:
    CollectionSheet(AppsModel &model, QString collectionId, QStringList shortcuts, QWidget *parent = nullptr);

    // The member list's height: 30 points a member plus 12, at most 210 (from seven members on).
    static int listHeight(int members);

    // Shows the collection as it is stored now.
    void refresh();
    // Adds a member (refused when one with its id is there) and fetches a website's icon.
    void add(const RingItem &item);

    QLineEdit *nameField() const { return m_name; }
    RingItemList *members() const { return m_members; }
    QLabel *emptyText() const { return m_empty; }

private:
    AppsModel &m_model;
    QString m_id;
    QLineEdit *m_name = nullptr;
    RingItemList *m_members = nullptr;
    QLabel *m_empty = nullptr;
};
