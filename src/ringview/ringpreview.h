#pragma once

#include "ring/ringapp.h"
#include "ring/settingsenums.h"
#include "ringview/looks/backdropblur.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <optional>

class RingStage;
class RingView;

// A live, non-interactive ring in the chosen look over a copy of the desktop picture, at the top of the
// Settings window's look section: the picture, a frosted imitation of the ring's backdrop, and a ring
// stage with its ring view. It builds its entries from the same settings and sources as the real ring.
class RingPreviewView final : public QWidget {
    Q_OBJECT

public:
    // `staged`: entries staged by the documentation renderer, shown over a generated wallpaper instead of the
    // ring's own entries and the desktop picture; none: the ring's own.
    explicit RingPreviewView(QWidget *parent = nullptr, std::optional<QList<RingApp>> staged = std::nullopt);
    ~RingPreviewView() override;

    // The preview's entries from the ring's apps and places: at most 6 places, room for 12 − places apps
    // (never below 2), the last room taken by an overflow entry when the apps do not fit.
    static QList<RingApp> entries(const QList<RingApp> &apps, const QList<RingApp> &places);
    // The slot shown selected: the first running entry that is not the overflow one, else 0; none when empty.
    static std::optional<int> selection(const QList<RingApp> &apps);

    // The same as the Settings window's update, with the given values.
    void present(bool dark, double scale);
    void setDark(bool dark) { m_dark = dark; }
    double scale() const { return m_scale; }
    // Changes the icon scale; the preview's height follows it.
    void setScale(double scale);

    // The height the preview asks for: the ring's square for its entries and scale, plus 32.
    double intrinsicHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // What the preview shows now, for tests.
    const QList<RingApp> &apps() const { return m_apps; }
    RingView *ringView() const;
    RingStage *stage() const { return m_stage; }
    const QImage &picture() const { return m_wall; }
    int picturesMade() const { return m_picturesMade; }
    bool frostVisible() const { return m_frostShape.has_value(); }
    std::optional<backdrop::Shape> frostShape() const { return m_frostShape; }
    QColor frostTint() const { return m_tint; }

    // Lays the preview out for its current size, appearance and the look in the settings.
    void arrange();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<RingApp> ringApps() const;
    QImage desktopPicture(QSizeF size, double scale, bool dark) const;

    std::optional<QList<RingApp>> m_staged;
    RingStage *m_stage = nullptr;
    QList<RingApp> m_apps;
    bool m_dark = true;
    double m_scale = 1;
    std::optional<std::pair<QSize, bool>> m_picture; // what m_wall was made for
    QImage m_wall;
    QImage m_frostSource; // the picture at a quarter size, blurred
    std::optional<backdrop::Shape> m_frostShape;
    QImage m_frost;       // the frost cut to its shape, tinted; covers m_frostRect
    QRectF m_frostRect;
    QColor m_tint;
    int m_picturesMade = 0;
};

// The preview as the Settings window describes it: a change of any field makes the host update the view.
struct RingPreview {
    RingStyle style = RingStyle::vesk;
    RingBackground background = RingBackground::disc;
    bool accessibleOutline = false;
    bool dark = true;
    RingIconSize iconSize = RingIconSize::medium;

    // `staged`: as RingPreviewView's.
    RingPreviewView *makeView(QWidget *parent = nullptr, const std::optional<QList<RingApp>> &staged = std::nullopt) const;
    // Sets the appearance and the icon scale, then arranges; the look itself is read from the settings.
    void update(RingPreviewView &view) const;
    bool operator==(const RingPreview &) const = default;
};
