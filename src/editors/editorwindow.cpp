#include "editors/editorwindow.h"

#include "drop/availability.h"
#include "drop/naming.h"
#include "editors/editorchild.h"
#include "editors/logging.h"
#include "platform/qtscreens.h"
#include "platform/screengeometry.h"
#include "platform/stopsignal.h"
#include "platform/windowforward.h"
#include "ring/brand.h"
#include "ring/localization.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>

namespace {

bool darkAppearance()
{
    return Brand::isDark();
}

QString savingText()
{
    return L(QStringLiteral("Saving…"));
}

} // namespace

EditorWindow::Services EditorWindow::Services::standard(const std::optional<QString> &reportPath)
{
    Services s;
    s.report = ReportWriter(reportPath);
    s.exit = [](int status) { platform::stopsignal::endNow(status); };
    s.beep = [] { QApplication::beep(); };
    s.sessions = &MediaExportSession::make;
    auto screens = std::make_shared<platform::QtScreens>();
    s.screens = [screens] { return screens->all(); };
    s.pointer = [screens] { return screens->pointer(); };
    s.comeForward = &platform::comeForward;
    return s;
}

EditorWindow::EditorWindow(const QString &source, const std::optional<QString> &into, const QString &titleWord,
                           QSize size, Services services)
    : m_s(std::move(services)), m_source(source), m_into(into)
{
    m_window = new QWidget;
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->setWindowTitle(L(QStringLiteral("%@ “%@”"), titleWord, QFileInfo(source).fileName()));
    // The frame's minimum never exceeds the editor's own content size: a window set smaller than the minimum
    // would be opened at the minimum instead (the video compression editor's 520 × 330).
    m_window->setMinimumSize(QSize(520, 360).boundedTo(size));
    m_window->resize(size);
    m_window->installEventFilter(this);
    if (m_s.screens) {
        const std::optional<geo::Point> origin =
            placement(m_s.screens(), m_s.pointer ? m_s.pointer() : std::nullopt, size);
        if (origin)
            m_window->move(int(std::lround(origin->x)),
                           int(std::lround(platform::screens::primaryBottom() - origin->y - size.height())));
    }

    m_column = new QVBoxLayout(m_window);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_savingLabel = new QLabel(savingText());
    m_savingProgress = new QProgressBar;
    m_savingProgress->setRange(0, 1000);
    m_savingProgress->setValue(0);
    m_savingProgress->setTextVisible(false);
    m_savingProgress->setMinimumWidth(220);
    m_cancel = new QPushButton(L(QStringLiteral("Cancel")));
    connect(m_cancel, &QPushButton::clicked, this, &EditorWindow::cancelSaving);
    m_savingBar = new QWidget;
    auto *saving = new QHBoxLayout(m_savingBar);
    saving->setContentsMargins(14, 12, 14, 14);
    saving->addWidget(m_savingLabel);
    saving->addWidget(m_savingProgress);
    saving->addStretch(1);
    saving->addWidget(m_cancel);
    m_savingBar->hide();

    // Esc is the cancel button: it stops a save, or else closes the window.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_window);
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_saving)
            cancelSaving();
        else
            m_window->close();
    });

    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        if (m_exporting && m_export.progress)
            m_export.progress(m_exporting->progress());
    });
    m_progressTimer.setInterval(100);
}

EditorWindow::~EditorWindow()
{
    m_progressTimer.stop();
    if (m_exporting) {
        m_exporting->cancel();
        m_exporting->wait();
    }
    delete m_window;
}

std::optional<geo::Point> EditorWindow::placement(const QList<platform::ScreenInfo> &screens,
                                                  std::optional<geo::Point> pointer, QSize size)
{
    if (screens.isEmpty())
        return std::nullopt;
    std::optional<platform::ScreenInfo> screen;
    if (pointer) {
        for (const platform::ScreenInfo &candidate : screens)
            if (candidate.frame.contains(*pointer)) {
                screen = candidate;
                break;
            }
    }
    if (!screen)
        screen = screens.first();
    const geo::Rect &visible = screen->visibleFrame;
    return geo::Point(visible.midX() - size.width() * 0.5, visible.midY() - size.height() * 0.5);
}

void EditorWindow::layout(QWidget *content, QWidget *bar)
{
    m_column->addWidget(content, 1);
    if (bar)
        m_column->addWidget(bar, 0);
    m_column->addWidget(m_savingBar, 0);
    m_bar = bar;
    // Return is the default button's.
    if (bar) {
        for (QPushButton *button : bar->findChildren<QPushButton *>()) {
            if (!button->isDefault())
                continue;
            for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
                auto *shortcut = new QShortcut(QKeySequence(key), m_window);
                connect(shortcut, &QShortcut::activated, button, [this, button] {
                    if (!m_saving && button->isEnabled() && button->isVisible())
                        button->click();
                });
            }
            break;
        }
    }
}

void EditorWindow::show()
{
    if (m_s.comeForward)
        m_s.comeForward(m_window);
    else
        m_window->show();
}

void EditorWindow::beginSaving()
{
    m_cancelled = false;
    m_stopFlag = std::make_shared<StopFlag>();
    m_saving = true;
    m_savingProgress->setValue(0);
    m_savingLabel->setText(savingText());
    if (m_bar)
        m_bar->hide();
    m_savingBar->show();
}

void EditorWindow::saving(double fraction)
{
    const double clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    m_savingProgress->setValue(int(clamped * 1000));
    m_savingLabel->setText(savingText() + QLatin1Char(' ') + QString::number(int(clamped * 100)) + QLatin1Char('%'));
}

void EditorWindow::endSaving()
{
    m_progressTimer.stop();
    m_saving = false;
    m_savingBar->hide();
    if (m_bar)
        m_bar->show();
}

void EditorWindow::cancelSaving()
{
    m_cancelled = true;
    m_stopFlag->on = true;
    if (m_exporting)
        m_exporting->cancel();
}

void EditorWindow::removeOutputs(const QStringList &paths)
{
    for (const QString &path : paths) {
        // A name still claimed goes with its claim; a finished output of this save is removed as a file.
        DropNaming::abandon(path);
        if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
            QFile::remove(path);
        DropNaming::removeWithLeftovers(path);
    }
}

void EditorWindow::done(bool ok, const QStringList &saved)
{
    if (m_closing)
        return;
    if (m_cancelled) {
        removeOutputs(saved);
        m_outputs.clear();
        endSaving();
        return;
    }
    if (ok) {
        for (const QString &path : saved)
            DropNaming::finished(path);
        m_s.report.saved(saved);
        m_s.exit(0);
        return;
    }
    // Outputs of a failed save are empty claims or nothing: none stays behind.
    removeOutputs(saved);
    m_s.report.say(QStringLiteral("failed"));
    m_s.exit(1);
}

void EditorWindow::fail(const QString &note)
{
    m_s.report.say(note);
    m_s.exit(1);
}

void EditorWindow::beep() const
{
    if (m_s.beep)
        m_s.beep();
}

EditorWindow::OutputType EditorWindow::fileType(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"mp4")
        return {ContainerType::mp4, QStringLiteral("mp4")};
    if (extension == u"m4v")
        return {ContainerType::m4v, QStringLiteral("m4v")};
    if (extension == u"m4a")
        return {ContainerType::m4a, QStringLiteral("m4a")};
    if (extension == u"mov" || extension == u"qt")
        return {ContainerType::mov, QStringLiteral("mov")};
    const std::optional<QMimeType> type = Availability::type(path);
    if (type && Availability::conforms(*type, QStringLiteral("audio/*")))
        return {ContainerType::m4a, QStringLiteral("m4a")};
    return {ContainerType::mov, QStringLiteral("mov")};
}

QString EditorWindow::destination(const QString &suffix, const std::optional<QString> &extension)
{
    return destination(m_source, suffix, extension);
}

QString EditorWindow::destination(const QString &file, const QString &suffix, const std::optional<QString> &extension)
{
    const QString path = EditorChild::destination(file, suffix, extension, m_into);
    m_outputs << path;
    m_s.report.writing(path);
    return path;
}

void EditorWindow::exportAsset(const QString &asset, std::optional<TimeRange> range, const QString &to,
                               ContainerType type, std::optional<ExportSession::Preset> preset,
                               const Configure &configure, const Progress &progress, const Done &done)
{
    using Preset = ExportSession::Preset;
    m_export = Export{asset, range, to, type, {}, configure, progress, done};
    if (preset)
        m_export.presets = {*preset};
    else
        m_export.presets = {Preset::passthrough, type == ContainerType::m4a ? Preset::appleM4A : Preset::highestQuality};
    attempt(0);
}

void EditorWindow::attempt(int index)
{
    const Done done = m_export.done;
    if (m_cancelled || index >= m_export.presets.size()) {
        if (done)
            done(false);
        return;
    }
    m_spent.reset();
    std::unique_ptr<ExportSession> session = m_s.sessions ? m_s.sessions(m_export.asset, m_export.presets[index]) : nullptr;
    if (!session || !session->supportedFileTypes().contains(m_export.type)) {
        attempt(index + 1);
        return;
    }
    if (m_export.configure)
        m_export.configure(*session);
    m_exporting = std::move(session);
    m_progressTimer.start();
    QPointer<EditorWindow> self(this);
    m_exporting->start({m_export.asset, m_export.to, m_export.type, m_export.range}, [self, index](bool completed) {
        if (!self)
            return;
        self->m_progressTimer.stop();
        self->m_spent = std::move(self->m_exporting);
        if (completed) {
            if (self->m_export.done)
                self->m_export.done(true);
            return;
        }
        qCInfo(lcEditors) << "export attempt" << index << "failed";
        self->attempt(index + 1);
    });
}

bool EditorWindow::abandonSave()
{
    if (!m_saving)
        return false;
    m_closing = true;
    m_cancelled = true;
    m_stopFlag->on = true;
    if (m_exporting) {
        m_exporting->cancel();
        m_exporting->wait();
    }
    if (waitForWork)
        waitForWork();
    removeOutputs(m_outputs);
    return true;
}

void EditorWindow::windowWillClose()
{
    // A save in progress is stopped and what it made removed before the child ends.
    abandonSave();
    m_s.exit(0);
}

void EditorWindow::timeUp()
{
    if (abandonSave()) {
        m_s.report.say(QStringLiteral("failed"));
        m_s.exit(1);
        return;
    }
    m_s.exit(0);
}

bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close) {
        windowWillClose();
        return false;
    }
    return QObject::eventFilter(watched, event);
}

QPushButton *EditorWindow::primary(const QString &title, const std::function<void()> &action)
{
    auto *button = new QPushButton(title);
    button->setDefault(true);
    const QColor accent = Brand::accent(darkAppearance());
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border-radius: 5px; "
                                         "padding: 4px 14px; } QPushButton:disabled { background-color: %2; }")
                              .arg(accent.name(), accent.lighter(140).name()));
    QObject::connect(button, &QPushButton::clicked, button, [action] {
        if (action)
            action();
    });
    return button;
}

void EditorWindow::checkChoice(QWidget *choices, int index)
{
    if (auto *group = choices->findChild<QButtonGroup *>())
        if (QAbstractButton *button = group->button(index))
            button->setChecked(true);
}

QWidget *EditorWindow::choices(const QStringList &labels, const std::function<void(int)> &action)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *group = new QButtonGroup(row);
    group->setExclusive(true);
    const QColor accent = Brand::accent(darkAppearance());
    for (int i = 0; i < labels.size(); ++i) {
        auto *button = new QPushButton(labels[i]);
        button->setCheckable(true);
        button->setStyleSheet(QStringLiteral("QPushButton:checked { background-color: %1; color: white; }").arg(accent.name()));
        group->addButton(button, i);
        layout->addWidget(button);
    }
    if (QAbstractButton *first = group->button(0))
        first->setChecked(true);
    QObject::connect(group, &QButtonGroup::idClicked, row, [action](int id) {
        if (action)
            action(id);
    });
    return row;
}

QWidget *EditorWindow::bar(const QList<QWidget *> &leading, const QList<QWidget *> &trailing)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 10, 14, 12);
    for (QWidget *view : leading)
        layout->addWidget(view);
    layout->addStretch(1);
    for (QWidget *view : trailing)
        layout->addWidget(view);
    return row;
}

QWidget *EditorWindow::formRow(const QString &title, QWidget *control)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(title);
    label->setFixedWidth(90);
    layout->addWidget(label);
    layout->addWidget(control, 1);
    return row;
}
