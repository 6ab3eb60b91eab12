#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QLabel;
class QVBoxLayout;

// Pieces shared by the welcome guide's pages.
namespace GuideParts {

// A card: an inset group on a rounded plate in the secondary colour at 8 %.
QFrame *card(QWidget *parent, QVBoxLayout **content, int spacing);
// A wrapping text; `markdown` renders **bold** parts.
QLabel *text(const QString &text, QWidget *parent, bool markdown = false);
// A page heading, bold (24 points, 26 on the first page).
QLabel *pageHeading(const QString &text, QWidget *parent, double points = 24);
// "**" marks in a localised text made bold, the rest shown as written.
QString boldMarkup(const QString &text);
// Keeps `label` showing `text` of the name of the shortcut in force (ShortcutNotifications::nameInForce()):
// set now, and again whenever the ring process reports what it installed or a recording ends.
void followShortcut(QLabel *label, std::function<QString(const QString &name)> text, bool markdown = false);

} // namespace GuideParts
