#pragma once

#include "geo/rect.h"
#include "ring/ringapp.h"
#include "ring/ringitem.h"
#include "system/desktops.h"
#include "system/windowinfo.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

// One item fanned out beside a selected ring slot: a window, the surplus windows, an app, a file, the entry
// that opens a folder, a ring item, a drop action, a Desktop, or the request for window access. Only its
// frame, angle and half span change after it is made, when the ring view places it.
struct WindowChip {
    // The surplus chips that did not fit: made by chip placement.
    struct More {
        int count = 0;
        bool operator==(const More &) const = default;
    };
    struct File {
        QUrl url;
        bool operator==(const File &) const = default;
    };
    // The entry that opens the folder itself.
    struct Reveal {
        QUrl url;
        bool operator==(const Reveal &) const = default;
    };
    // A drop action of an action group: its raw value, title and picture.
    struct Action {
        QString id;
        QString title;
        std::function<QIcon(bool dark)> icon;
        bool operator==(const Action &other) const { return id == other.id; }
    };
    struct AllowAccess {
        bool operator==(const AllowAccess &) const = default;
    };
    // In this order: window, more, app, file, reveal, item, action, desktop, allowAccess. Callers test runs
    // of it (app … action).
    using Kind = std::variant<WindowInfo, More, RingApp, File, Reveal, RingItem, Action, Desktops::Tile, AllowAccess>;

    Kind kind;
    geo::Rect frame;      // in ring-view points; zero until placed
    double angle = 0;     // on the arc: direction of the chip's centre from the ring centre, radians
    double halfSpan = 0;  // on the arc: half the angle the chip claims for pointer hits

    WindowChip(Kind k, geo::Rect f = {}, double a = 0, double h = 0) : kind(std::move(k)), frame(f), angle(a), halfSpan(h) {}

    // The chip's text.
    QString title() const;
    // A window chip whose window is minimized.
    bool isMinimized() const;
    // The chip's own picture; none for windows, more, Desktops and the access chip (their pictures are
    // thumbnails, Desktop pictures or text). `dark` reaches drop-action pictures.
    QIcon icon(bool dark = false) const;

    // The window chips of one running app, or nothing to fan out: nothing when the window server counts
    // fewer than 2 windows; the single access chip without window access; nothing when fewer than 2 windows
    // are listed; else one chip per listed window in order.
    static std::optional<QList<WindowChip>> chips(qint32 pid, const QHash<qint32, QList<WindowInfo>> &windows,
                                                  const QHash<qint32, int> &counts, bool trusted);
};
