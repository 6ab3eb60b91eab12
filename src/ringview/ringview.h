#pragma once

#include "ringview/canvas/surfacepool.h"
#include "ringview/chips/magnifiedpreview.h"
#include "ringview/dropzone.h"
#include "ringview/looks/glassshapes.h"
#include "ringview/ringviewstate.h"

#include <QRegion>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class Canvas;
class QPainter;

// The one view that shows the ring: it fills the ring panel (the whole screen under the pointer) but only
// the square around the ring, the chips beside it and a dragged icon are ever backed by pixels. It holds
// what the ring shows, turns mouse and key input into signals and hands drags to its drop zone, and decides nothing itself: the ring
// controller sets its state and reacts to the callbacks.
//
// Two kinds of state: plain setters only store (the owner redraws or reconfigures); observed setters ask
// for a redraw of the ring square (grown by ringMargin) and of the chips area, some only when the value
// changed.
class RingView final : public QWidget {
    Q_OBJECT

public:
    using IconDrag = ::IconDrag;

    // How far the ring's glows, badges and selection reach beyond its square: the ring's area is drawn and
    // redrawn that much larger.
    static constexpr double ringMargin = 28;
    // The square around the pointer a lifted icon is drawn in.
    static constexpr geo::Size liftedIconSquare{120, 120};
    // How far the open preview's shadow reaches beyond its frame.
    static constexpr double previewMargin = 30;

    // The clock of the magnify animation, in seconds on a steady scale.
    using Clock = std::function<double()>;

    // `clock`: none means the process's monotonic clock.
    explicit RingView(QWidget *parent = nullptr, Clock clock = {});
    ~RingView() override;

    const RingViewState &state() const
    {
        syncBounds();
        return m_s;
    }

    // Plain state: stored only.
    void setApps(const QList<RingApp> &apps) { m_s.apps = apps; }
    void setLayout(const RingLayout &layout) { m_s.layout = layout; }
    void setRingCenter(geo::Point center) { m_s.ringCenter = center; }
    void setPlacementBounds(const geo::Rect &bounds) { m_s.placementBounds = bounds; }
    void setFrontmostPID(std::optional<qint32> pid) { m_s.frontmostPID = pid; }
    void setLook(LookRef look) { m_s.look = std::move(look); }
    void setDark(bool dark) { m_s.dark = dark; }
    void setWindowLayout(WindowLayout layout) { m_s.windowLayout = layout; }
    void setDesktopPicture(const QImage &picture) { m_s.desktopPicture = picture; }
    void setShowsThumbnails(bool shows) { m_s.showsThumbnails = shows; }
    void setThumbnail(ThumbnailSource source) { m_s.thumbnail = std::move(source); }
    void setSmallThumbnail(ThumbnailSource source) { m_s.smallThumbnail = std::move(source); }
    void setReduceMotion(bool reduce) { m_s.reduceMotion = reduce; }
    void setPreviewWidth(double width) { m_s.previewWidth = width; }

    // Observed state: redraw on every assignment.
    void setWindowCounts(const QList<int> &counts);
    void setNotificationBadges(const QList<std::optional<QString>> &badges);
    void setSearchText(const std::optional<QString> &text);
    // The naming prompt with its caret and the other end of its selection (UTF-16 positions in the text;
    // -1: the caret after the text, nothing selected).
    void setNamingText(const std::optional<QString> &text, qsizetype caret = -1, qsizetype anchor = -1);
    void setSearchFound(bool found);
    void setDimmedApps(const QSet<int> &dimmed);
    void setProgress(double progress);
    // Observed state: redraw only when the value changed.
    void setIconDrag(const std::optional<IconDrag> &drag);
    void setSelectedApp(std::optional<int> slot);
    // Also restarts the magnify clock of the selected thumbnail when the value changed.
    void setSelectedChip(std::optional<int> chip);
    void setNotice(const std::optional<QString> &notice);

    // Chips: placed on the arc or in a column beside `app`, inside the placement bounds; an empty list hides
    // them. `inOrder` keeps the list's order along the arc and down the column.
    void showChips(const QList<WindowChip> &chips, int app, bool inOrder);
    void hideChips();
    const QList<WindowChip> &chips() const { return m_s.chips; }
    bool hasThumbnailChips() const;
    geo::Rect chipsBounds() const;

    // Hit tests and key order of the chips.
    std::optional<int> chipIndex(geo::Point point, double reach) const;
    QList<int> chipsInKeyOrder() const;
    bool chipsAreInColumn() const;
    bool chipsOnArc() const;
    std::optional<int> chipNearestApp() const;
    int memberChipCount() const;
    double arcAngle(geo::Point point) const;
    int arcInsertion(geo::Point point) const;
    void thumbnailsChanged();

    // The magnified preview of a selected thumbnail.
    geo::Rect magnifiedFrame(int index) const;
    std::optional<MagnifiedPreview::Open> openPreview() const;
    geo::Rect chipsBaseRect() const;
    // Called on every tick of the controller: redraws the chips while the magnify animation runs.
    void advanceAnimations();

    // Drawing. The whole frame, chips and open preview included, into a canvas in view coordinates: the path
    // by which the renderers and the snapshot get a picture of the view.
    void drawFrame(Canvas &canvas) const;
    // The frame of a view without a window: the ring area (and chips) drawn at `scale` into an sRGB image;
    // `area` receives the rectangle it covers in view points. A null image when the area is empty.
    QImage offscreenPicture(double scale, geo::Rect *area = nullptr) const;
    // The display pass: the ring area (with the chips and a dragged icon) and the open preview drawn into
    // pooled surfaces at `scale` pixels per point, then shown by the next paint. Paint events run it.
    void updateContent(double scale);
    // Draws what is pending at once instead of on the next pass of the event loop.
    void displayIfNeeded();
    // Drops the drawn content and every pooled surface. The panel calls it when it starts hiding.
    void releaseContent();
    // While suspended every paint pass only releases. The panel sets it before hiding and clears it (then
    // redraws everything) when it shows the ring again.
    bool suspended() const { return m_suspended; }
    void setSuspended(bool suspended) { m_suspended = suspended; }
    // Bytes of pixel memory the view holds for drawing now.
    qint64 heldBytes() const { return m_surfaces.bytes() + m_previewSurfaces.bytes(); }
    // The largest pixel buffer (width × height × 4 bytes) any ring view has asked for; it only grows.
    static qint64 largestBitmap;

    // Drags that reach the view: what a drop would do and where it goes.
    DropZone &drops() { return m_drops; }
    using ReceivedHandler = DropZone::ReceivedHandler;

    // Starts dragging `url` out of the ring from the held press; nothing without a press.
    void beginFileDrag(const QUrl &url);

    // Redraw requests since the last reset, for tests of the redraw rules: how many observed changes asked
    // for a redraw, and the union of the view rectangles (y up) marked.
    int redrawRequests() const { return m_redrawRequests; }
    geo::Rect markedArea() const { return m_marked; }
    void resetRedrawLog()
    {
        m_redrawRequests = 0;
        m_marked = {};
    }

signals:
    // The view's input, as it comes.
    void pressed();        // left press
    void released();       // left release
    void rightClicked();
    void keyPressed(QKeyEvent *event);
    void fileDragMoved(geo::Point screenPoint); // a file drag started here moved
    void dragEnded();      // a drag over the view left or dropped
    // The glass pieces one windowed pass collected (an empty list when the content is released); collected
    // only while something listens.
    void glassCollected(const QList<GlassPiece> &pieces);
    // A frame was drawn: the view points its content covers, the magnified preview's included (empty
    // when nothing is shown).
    void contentDrawn(const geo::Rect &area);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void invalidate();
    void markDirty(const geo::Rect &rect);
    geo::Rect chipsArea() const;
    geo::Rect drawingArea() const;
    double now() const { return m_clock(); }
    void handOffGlass(const std::shared_ptr<GlassShapes> &glass);
    geo::Point viewPoint(const QPointF &widgetPoint) const;

    // The view's bounds follow its size even before a hidden view got its resize event.
    void syncBounds() const { m_s.bounds = {0, 0, double(width()), double(height())}; }

    Clock m_clock;
    mutable RingViewState m_s;
    SurfacePool m_surfaces;
    SurfacePool m_previewSurfaces;
    geo::Rect m_contentArea;  // view points the shown surface covers
    geo::Rect m_previewArea;
    bool m_suspended = false;
    std::optional<QPointF> m_pressPoint; // the held left press (or drag), widget coordinates
    DropZone m_drops{*this};
    QRegion m_pending; // marked for redraw since the last paint
    int m_redrawRequests = 0;
    geo::Rect m_marked;
};
