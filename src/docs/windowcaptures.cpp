/*
 * Takes pictures of the program's Settings pages and welcome steps, first dark, then light. For
 * each appearance renderWindows() applies it, stages matching content, then shows one window at a
 * time, waits, and passes it through shownAs() to captureAndSave(). WindowCaptures::names() lists
 * the file names in the same order as the two loops, which share one running index into it. A
 * failed picture is reported and the rest are still taken.
 */
#include "docs/windowcaptures.h"

#include "docs/scenerender.h"

#include "docs/appearance.h"
#include "docs/logging.h"
#include "docs/ownwindows.h"
#include "ring/localization.h"

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace DocsShots {

namespace {

// The window when it is shown under its title; the pictures are of what a person would see.
QWidget *shownAs(QWidget *window, const QString &title)
{
    // A hidden window or one with another title becomes null, which captureAndSave() reports as a
    // failure instead of saving the wrong picture.
    return window && window->isVisible() && window->windowTitle() == title ? window : nullptr;
}

void hideAll(const QString &title)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowTitle() == title)
            w->hide();
}

bool captureAndSave(QWidget *window, const QString &dir, const QString &name)
{
    if (!window) {
        qCWarning(lcDocs) << "no window to capture for" << name;
        std::fprintf(stderr, "could not capture %s: its window is not shown\n", qPrintable(name));
        return false;
    }
    return save(capture(window), dir, name, false);
}

} // namespace

namespace WindowCaptures {

// Dark, with a page "look" and two steps, gives settings-look-dark, welcome-1-dark and
// welcome-2-dark. Changing the order here means changing the loops in renderWindows() too.
QStringList names(bool dark, const QStringList &pages, int steps)
{
    const QString word = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
    QStringList out;
    for (const QString &page : pages)
        out << QStringLiteral("settings-") + page + word;
    for (int step = 0; step < steps; ++step)
        out << QStringLiteral("welcome-") + QString::number(step + 1) + word;
    return out;
}

} // namespace WindowCaptures

// Runs a nested event loop, so windows go on painting and timers firing during the wait, which a
// plain sleep would prevent. Fractions of a millisecond are dropped.
void pause(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

QImage capture(QWidget *window)
{
    if (!window || window->width() <= 0 || window->height() <= 0)
        return {};
    QImage image(window->size() * scale, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // Set before rendering so that the widget draws in its own points and fills the larger bitmap.
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, so the window colour goes in first for whatever the
    // widget leaves unpainted.
    image.fill(window->palette().color(QPalette::Window));
    window->render(&image);
    return image;
}

bool renderWindows(const QString &dir, OwnWindows &windows, const Pause &wait)
{
    const QString settingsTitle = L(QStringLiteral("Ondrel Settings"));
    const QString welcomeTitle = L(QStringLiteral("Welcome to Ondrel"));
    const QStringList pages = windows.settingsPages();
    const int steps = windows.welcomeSteps();
    bool allWritten = true;
    for (const bool dark : {true, false}) {
        const QStringList names = WindowCaptures::names(dark, pages, steps);
        qsizetype next = 0;
        // Comes before staging and showing, so the windows are drawn in the appearance their file
        // names state.
        DocsAppearance::apply(dark);
        const Staged staged = stage(dark);
        // The look page's live preview shows the staged ring instead of the user's apps.
        windows.beginPass(staged.apps);

        for (int page = 0; page < pages.size(); ++page) {
            QWidget *window = windows.showSettings(page);
            wait(0.9);
            // `&=` still evaluates its right side after a failure, so the index moves on and later
            // pictures keep their proper names.
            allWritten &= captureAndSave(shownAs(window, settingsTitle), dir, names.value(next++));
        }
        hideAll(settingsTitle);

        for (int step = 0; step < steps; ++step) {
            QWidget *window = windows.showWelcome(step);
            // The first welcome step gets a longer wait than the others, 2.2 seconds against 1.0.
            wait(step == 0 ? 2.2 : 1.0);
            allWritten &= captureAndSave(shownAs(window, welcomeTitle), dir, names.value(next++));
            // The welcome window is hidden after each step, while Settings stays up across its
            // pages and is hidden once at the end.
            hideAll(welcomeTitle);
        }
        windows.endPass();
    }
    return allWritten;
}

} // namespace DocsShots
