/*
 * Provides the parts that forms are put together from: a scrolling page holds sections, a section
 * stacks rows on a framed plate, and small functions make the labels and check boxes that go into
 * them. The check box made by settingToggle() is tied to its stored value in both directions. Two
 * parts control their own showing: showWhen() waits for a check run off the calling thread, and a
 * permission row stays hidden until present() is told that it is wanted and not allowed.
 */
#include "settingsui/formparts.h"

#include "platform/preferences.h"

#include "ring/localization.h"
#include "settingsui/settingsfields.h"

#include <QCheckBox>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

void secondary(QLabel *label)
{
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * callout);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
}

} // namespace

QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label->setTextFormat(Qt::PlainText);
    secondary(label);
    return label;
}

void showWhen(const std::function<bool()> &check, const QList<QWidget *> &widgets, QObject *context)
{
    // Weak pointers, because a widget may be destroyed while the check still runs.
    QList<QPointer<QWidget>> shown;
    for (QWidget *widget : widgets) {
        // Hidden first, so without a check, or with one that returns false, they stay hidden.
        widget->hide();
        shown << widget;
    }
    if (!check)
        return;
    // Belongs to the context: if that is destroyed first, the watcher goes with it and nothing is
    // shown.
    auto *watcher = new QFutureWatcher<bool>(context);
    QObject::connect(watcher, &QFutureWatcher<bool>::finished, context, [watcher, shown] {
        if (watcher->result())
            for (const QPointer<QWidget> &widget : shown)
                if (widget)
                    widget->show();
        watcher->deleteLater();
    });
    // Set after finished is connected, so that a quick check is not missed. The check runs on a
    // thread pool thread and therefore must not touch widgets.
    watcher->setFuture(QtConcurrent::run(check));
}

QLabel *secondaryText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    secondary(label);
    return label;
}

QCheckBox *settingToggle(const QString &text, const char *key, QWidget *parent)
{
    auto *toggle = new QCheckBox(text, parent);
    // Read before toggled is connected, so loading the value does not write it back. The handlers
    // below capture only the pointer key, so its text must outlive the toggle, as a string literal
    // does.
    toggle->setChecked(SettingsFields::boolValue(QLatin1String(key)));
    QObject::connect(toggle, &QCheckBox::toggled, toggle, [key](bool on) { SettingsFields::write(QLatin1String(key), on); });
    // Another page or the guide may store the same key: the toggle shows what is stored.
    QObject::connect(&platform::Preferences::standard(), &platform::Preferences::changed, toggle,
                     [toggle, key](const QStringList &keys) {
                         if (!keys.contains(QLatin1String(key)))
                             return;
                         // Without the block, showing a value stored elsewhere would write it
                         // again. It also keeps other listeners of toggled from hearing of such a
                         // change.
                         const QSignalBlocker block(toggle);
                         toggle->setChecked(SettingsFields::boolValue(QLatin1String(key)));
                     });
    return toggle;
}

QLabel *heading(const QString &text, double pointSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    // Sizes are given in points of the layout (one pixel at scale 1), like every other length here.
    font.setPixelSize(int(pointSize));
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// Selects without running the box's signal handlers. Data that is not found gives −1, which
// becomes 0, the first entry.
void selectData(QComboBox *box, const QVariant &data)
{
    const QSignalBlocker block(box);
    box->setCurrentIndex(std::max(0, box->findData(data)));
}

FormSection::FormSection(const QString &header, QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    if (!header.isEmpty()) {
        auto *title = new QLabel(header, this);
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
        title->setContentsMargins(8, 0, 0, 0);
        outer->addWidget(title);
    }
    auto *plate = new QFrame(this);
    plate->setObjectName(QStringLiteral("formPlate"));
    // The id selector keeps the background and border off the plate's children, and the palette
    // roles take their colours from the current palette.
    plate->setStyleSheet(QStringLiteral("#formPlate { background: palette(base); border: 1px solid palette(midlight);"
                                        " border-radius: 8px; }"));
    m_rows = new QVBoxLayout(plate);
    m_rows->setContentsMargins(12, 10, 12, 10);
    m_rows->setSpacing(6);
    outer->addWidget(plate);
}

void FormSection::add(QWidget *row)
{
    m_rows->addWidget(row);
}

// The row takes over both the label and the control, so hiding the returned widget hides the whole
// line.
QWidget *FormSection::addLabelled(const QString &label, QWidget *control)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *text = new QLabel(label, row);
    text->setBuddy(control);
    layout->addWidget(text);
    layout->addStretch();
    layout->addWidget(control);
    control->setParent(row);
    m_rows->addWidget(row);
    return row;
}

FormPage::FormPage(QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(16, 12, 16, 12);
    m_body->setSpacing(14);
    // Takes up the spare height so that sections sit at the top; addSection() counts on this being
    // the last item.
    m_body->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll);
}

FormSection *FormPage::addSection(const QString &header)
{
    auto *section = new FormSection(header, this);
    // Keep the stretch last.
    m_body->insertWidget(m_body->count() - 1, section);
    return section;
}

PermissionRow::PermissionRow(const QString &name, std::function<void()> request, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    m_why = note(QString(), this);
    column->addWidget(new QLabel(L(QStringLiteral("%@ not allowed"), name), this));
    column->addWidget(m_why);
    row->addLayout(column, 1);
    auto *allow = new QPushButton(L(QStringLiteral("Allow…")), this);
    connect(allow, &QPushButton::clicked, this, [request = std::move(request)] {
        // An empty request leaves the button without effect.
        if (request)
            request();
    });
    row->addWidget(allow, 0, Qt::AlignTop);
    hide();
}

void PermissionRow::present(bool wanted, bool allowed, const QString &why)
{
    m_why->setText(why);
    setVisible(wanted && !allowed);
}
