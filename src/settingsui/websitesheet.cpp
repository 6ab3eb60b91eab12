/*
 * Lets the user type a web address and a name and turns them into a ring item. The static
 * functions hold the rules and need no dialog; they all parse the address in the same way, so the
 * Add button, the placeholder and the resulting item agree on what is accepted. Each edit of the
 * address updates the button and the placeholder, and Add emits the item before it closes the
 * sheet.
 */
#include "settingsui/websitesheet.h"

#include "ring/localization.h"
#include "ring/ringitems.h"
#include "settingsui/formparts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool WebsiteSheet::accepts(const QString &address)
{
    return RingItems::websiteURL(address, false).has_value();
}

QString WebsiteSheet::namePlaceholder(const QString &address)
{
    if (const auto url = RingItems::websiteURL(address, false))
        return RingItems::defaultName(*url);
    return L(QStringLiteral("Shown on the ring"));
}

std::optional<RingItem> WebsiteSheet::item(const QString &address, const QString &name)
{
    const auto url = RingItems::websiteURL(address, false);
    if (!url)
        return std::nullopt;
    // Spaces and tabs only: a line break inside the name stays.
    qsizetype start = 0, end = name.size();
    // Narrows the half-open range from start to end. For a space, "My Site" and a tab, start
    // becomes 1 and end 8, so seven characters are kept. A name of blanks alone leaves start equal
    // to end, which selects the default name below.
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(name[start]))
        ++start;
    while (end > start && blank(name[end - 1]))
        --end;
    RingItem website;
    website.kind = RingItem::Kind::website;
    website.name = end > start ? name.mid(start, end - start) : RingItems::defaultName(*url);
    // Stored fully encoded, so a space in the path, for one, is kept as %20.
    website.value = url->toString(QUrl::FullyEncoded);
    return website;
}

WebsiteSheet::WebsiteSheet(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(L(QStringLiteral("Add a website to the ring")));
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(heading(L(QStringLiteral("Add a website to the ring")), font().pointSizeF() + 1, this));
    auto *form = new QFormLayout;
    m_address = new QLineEdit(this);
    m_address->setPlaceholderText(QStringLiteral("example.com"));
    m_name = new QLineEdit(this);
    form->addRow(L(QStringLiteral("Address")), m_address);
    form->addRow(L(QStringLiteral("Name")), m_name);
    column->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(L(QStringLiteral("Cancel")), this);
    m_add = new QPushButton(L(QStringLiteral("Add")), this);
    m_add->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_add);
    column->addLayout(buttons);
    setFixedWidth(380);

    auto validate = [this] {
        m_add->setEnabled(accepts(m_address->text()));
        m_name->setPlaceholderText(namePlaceholder(m_address->text()));
    };
    connect(m_address, &QLineEdit::textChanged, this, validate);
    // Run once by hand, because the empty field has not emitted textChanged yet and Add would
    // start out enabled.
    validate();
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, [this] {
        const auto website = item(m_address->text(), m_name->text());
        // The item is built afresh from the fields, so this check holds even if the button's state
        // does not match them; the sheet then stays open.
        if (!website)
            return;
        emit itemAdded(*website);
        accept();
    });
}
