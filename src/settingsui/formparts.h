#pragma once

#include <QComboBox>
#include <QFrame>
#include <QString>

#include <functional>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The small pieces the Settings pages are built from: grouped sections, footnotes, secondary texts and the
// permission row.

// The callout font's size relative to the body font.
inline constexpr double callout = 0.88;

// A footnote: wrapping, in the callout size and the secondary colour, filling the row from its leading edge.
QLabel *note(const QString &text, QWidget *parent = nullptr);
// A short text in the callout size and the secondary colour.
QLabel *secondaryText(const QString &text, QWidget *parent = nullptr);
// A check box bound to a Boolean setting: it shows the stored value and writes each change at once.
QCheckBox *settingToggle(const QString &text, const char *key, QWidget *parent);
// Keeps `widgets` hidden until `check`, run off the main thread, answers yes, then shows them (those still
// there); for a question that takes a child process, such as whether the desktop has a dock.
void showWhen(const std::function<bool()> &check, const QList<QWidget *> &widgets, QObject *context);
// A bold heading of the given point size.
QLabel *heading(const QString &text, double pointSize, QWidget *parent = nullptr);

// A drop-down of cases of a closed set: each case's title, with its raw value as the item's data.
template <class E>
QComboBox *picker(const QList<E> &cases)
{
    auto *box = new QComboBox;
    for (E value : cases)
        box->addItem(title(value), toRaw(value));
    return box;
}
// Shows the item with `data` (the first one when no item has it) without signalling a change.
void selectData(QComboBox *box, const QVariant &data);

// One section of a grouped form: an optional header above a rounded plate that holds the rows.
class FormSection final : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString &header = {}, QWidget *parent = nullptr);
    QVBoxLayout *rows() const { return m_rows; }
    // Adds a widget as a row, or a row of a label and a control.
    void add(QWidget *row);
    QWidget *addLabelled(const QString &label, QWidget *control);

private:
    QVBoxLayout *m_rows = nullptr;
};

// A grouped form in a scroll area: the page's sections one under the other.
class FormPage : public QWidget {
    Q_OBJECT
public:
    explicit FormPage(QWidget *parent = nullptr);
    FormSection *addSection(const QString &header = {});
    // The layout sections go into (for pages that add other widgets between them).
    QVBoxLayout *body() const { return m_body; }

private:
    QVBoxLayout *m_body = nullptr;
};

// A permission's row, shown only while the page wants it and the permission is missing: "%@ not allowed"
// above the reason, and an "Allow…" button on the trailing side that runs the request. A granted permission
// asks nothing of the user, so it shows no row at all.
class PermissionRow final : public QWidget {
    Q_OBJECT
public:
    PermissionRow(const QString &name, std::function<void()> request, QWidget *parent = nullptr);
    void present(bool wanted, bool allowed, const QString &why);

private:
    QLabel *m_why = nullptr;
};
