#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPushButton;
class QWidget;

// Builders of the editors' controls, so every editor's bar and form look the same.
namespace EditorControls {

// The window's default button (Return) in the accent colour.
QPushButton *primary(const QString &title, const std::function<void()> &action);
// A row of exclusive toggles, the first one on.
QWidget *choices(const QStringList &labels, const std::function<void(int index)> &action);
// Checks the choice at `index` of a row made by choices(), without calling its action.
void checkChoice(QWidget *choices, int index);
// The button bar under an editor: `leading` on the left, `trailing` on the right.
QWidget *bar(const QList<QWidget *> &leading, const QList<QWidget *> &trailing);
// A titled row of a form.
QWidget *formRow(const QString &title, QWidget *control);

} // namespace EditorControls
