#pragma once

#include "ring/ringapp.h"

#include <QIcon>
#include <QList>
#include <QStringList>

class QWidget;

// The program's own windows as the documentation run photographs them: the Settings window on each of its
// pages and the welcome guide on each of its steps. The application layer, which owns those windows,
// supplies them.
class OwnWindows {
public:
    virtual ~OwnWindows() = default;

    // The Settings pages by their raw values, in tab order; the number of welcome steps.
    virtual QStringList settingsPages() const = 0;
    virtual int welcomeSteps() const = 0;
    // A pass of one appearance begins: fresh window controllers; the look page's preview shows `ringApps`
    // and the guide their icons in its ring.
    virtual void beginPass(const QList<RingApp> &ringApps) = 0;
    // Shows Settings on page `page` (the window is made on first use, later calls switch its page); the
    // window, or null when there is none.
    virtual QWidget *showSettings(int page) = 0;
    // Opens a new welcome guide on `step`; its window, or null.
    virtual QWidget *showWelcome(int step) = 0;
    // The pass ends: the controllers of the pass are released.
    virtual void endPass() = 0;
};
