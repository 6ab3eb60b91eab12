#pragma once

#include "ring/ringitem.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

// "Add a website to the ring": an address and an optional name. "Add" stays disabled until the address is
// one the ring accepts; the item goes to the owner (itemAdded) and the sheet closes. Fetching the icon is the
// owner's business.
class WebsiteSheet final : public QDialog {
    Q_OBJECT
public:
    explicit WebsiteSheet(QWidget *parent = nullptr);

    // Whether the typed address is accepted (not strict: a bare domain gets "https://").
    static bool accepts(const QString &address);
    // The name field's placeholder: the default name of an accepted address, else "Shown on the ring".
    static QString namePlaceholder(const QString &address);
    // The website item for the typed fields; none when the address is not accepted. The name is trimmed of
    // spaces and tabs; an empty one gives the default name.
    static std::optional<RingItem> item(const QString &address, const QString &name);

    QLineEdit *addressField() const { return m_address; }
    QLineEdit *nameField() const { return m_name; }
    QPushButton *addButton() const { return m_add; }

signals:
    void itemAdded(const RingItem &item);

private:
    QLineEdit *m_address = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_add = nullptr;
};
