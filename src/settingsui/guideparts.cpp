/*
 * Makes the welcome guide's shared widgets and turns "**" marks into rich text. boldMarkup() is
 * the single converter: text() applies it once, and followShortcut() applies it again each time it
 * rewrites its label.
 */
#include "settingsui/guideparts.h"

#include "settingsui/formparts.h"
#include "triggers/shortcutnotifications.h"

#include <QLabel>
#include <QVBoxLayout>

namespace GuideParts {

QFrame *card(QWidget *parent, QVBoxLayout **content, int spacing)
{
    auto *frame = new QFrame(parent);
    // The style rule names this object, so the fill and the rounding stay off the widgets placed
    // inside the card.
    frame->setObjectName(QStringLiteral("guideCard"));
    frame->setStyleSheet(QStringLiteral("#guideCard { background: rgba(128, 128, 128, 20); border-radius: 12px; }"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(spacing);
    *content = layout;
    return frame;
}

QString boldMarkup(const QString &text)
{
    // The text is escaped first, so nothing in it but the marks can become markup.
    const QStringList parts = text.toHtmlEscaped().split(QStringLiteral("**"));
    QString html;
    // Pieces with an odd index follow an opening mark: "a **b** c" splits into "a ", "b" and " c",
    // and piece 1 becomes bold. In "a **b" piece 1 is also the last, so its mark was never closed
    // and is put back as written.
    for (qsizetype i = 0; i < parts.size(); ++i)
        html += (i % 2 == 1 && i + 1 < parts.size()) ? QStringLiteral("<b>") + parts[i] + QStringLiteral("</b>")
                                                     : (i % 2 == 1 ? QStringLiteral("**") : QString()) + parts[i];
    return html;
}

QLabel *text(const QString &value, QWidget *parent, bool markdown)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    if (markdown) {
        label->setTextFormat(Qt::RichText);
        label->setText(boldMarkup(value));
    } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(value);
    }
    return label;
}

void followShortcut(QLabel *label, std::function<QString(const QString &name)> text, bool markdown)
{
    const auto show = [label, text = std::move(text), markdown] {
        const QString value = text(ShortcutNotifications::center().nameInForce());
        label->setText(markdown ? boldMarkup(value) : value);
    };
    show();
    ShortcutNotifications &center = ShortcutNotifications::center();
    // The label is the context of both connections, so they end when it is destroyed and the
    // pointer held by `show` is not used afterwards.
    QObject::connect(&center, &ShortcutNotifications::rejected, label, show);
    QObject::connect(&center, &ShortcutNotifications::recording, label, [show](bool listening) {
        if (!listening)
            show();
    });
}

QLabel *pageHeading(const QString &value, QWidget *parent, double points)
{
    return heading(value, points, parent);
}

} // namespace GuideParts
