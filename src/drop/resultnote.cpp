/*
 * Keeps one entry per job in a map and puts it on screen as a panel beside its drop point. A
 * working note waits there for its delay, becomes a result in finish() and leaves through
 * closeNote(). present() makes, sizes and places the panel; scheduleHide() has to follow it for a
 * result, because present() drops a pending hide timer and scheduleHide() does nothing without a
 * panel. Timers and panel events carry the note's number and look it up afresh, so one that comes
 * late for an erased note does nothing.
 */
#include "drop/resultnote.h"

#include <QHash>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// An entry leaves m_timers before its timer is deleted, whether it fires or is cancelled, so the
// destructor deletes just the timers still pending.
class MainLoopClock final : public ResultNote::Clock {
public:
    ~MainLoopClock() override { qDeleteAll(m_timers); }
    int after(double seconds, std::function<void()> fire) override
    {
        // Ids start at 1, which leaves 0 free to mean "no timer" in a note's showTimer and
        // hideTimer.
        const int id = ++m_next;
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        // The timer is still inside its own timeout signal here and its connection owns this
        // lambda, so deleting it at once would destroy `fire` before the call; deleteLater()
        // waits.
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, fire = std::move(fire)] {
            if (QTimer *done = m_timers.take(id))
                done->deleteLater();
            fire();
        });
        m_timers.insert(id, timer);
        timer->start(std::chrono::milliseconds(qint64(seconds * 1000)));
        return id;
    }
    void cancel(int timer) override
    {
        if (QTimer *t = m_timers.take(timer))
            delete t;
    }

private:
    int m_next = 0;
    QHash<int, QTimer *> m_timers;
};

} // namespace

std::unique_ptr<ResultNote::Clock> ResultNote::mainLoopClock()
{
    return std::make_unique<MainLoopClock>();
}

// Waiting notes are registered but have no surface, working notes on screen have both, and results
// have only the surface.
struct ResultNote::Note {
    geo::Point point;
    std::function<void()> cancel;
    bool registered = false; // a working note, or one about to turn into its result
    Content content;
    std::unique_ptr<Surface> surface; // while on screen
    geo::Rect frame;
    bool hovering = false;
    int showTimer = 0;
    int hideTimer = 0;
};

ResultNote::ResultNote(Services services) : m_s(std::move(services)) {}

// Pending callbacks hold `this`, so they are cancelled here; the clock is a plain pointer and has
// to outlive this object.
ResultNote::~ResultNote()
{
    for (auto &[number, note] : m_notes) {
        if (note->showTimer)
            m_s.clock->cancel(note->showTimer);
        if (note->hideTimer)
            m_s.clock->cancel(note->hideTimer);
    }
}

// Y grows upwards. A 200 by 48 note for the point (500, 500) gets x 400 and y 500 - 34 - 48 = 418;
// for a point at y 80 it would get -2, so in an area that starts at 0 it goes above the point, to
// 114.
geo::Rect ResultNote::frame(geo::Size size, geo::Point point, const geo::Rect &area)
{
    double x = point.x - size.width / 2;
    if (x <= area.minX() + 10)
        x = area.minX() + 10;
    double y = point.y - 34 - size.height;
    if (y < area.minY() + 10)
        y = point.y + 34;
    // The right and top limits come last, so a note larger than the area keeps to those edges.
    x = std::min(x, area.maxX() - 10 - size.width);
    y = std::min(y, area.maxY() - 10 - size.height);
    return {x, y, size.width, size.height};
}

// A label of 100.2 by 17 with files gives 50 + 101 + 14 + 74 = 239 wide and 48 high, as 26 + 17
// stays under the minimum.
geo::Size ResultNote::size(geo::Size label, const Content &content)
{
    const double lw = std::ceil(label.width);
    const double lh = std::ceil(label.height);
    const double extra = content.working ? 30 : (content.files.isEmpty() ? 0 : 74);
    return {50 + lw + 14 + extra, std::max(26 + lh, 48.0)};
}

void ResultNote::show(const QString &text, const QStringList &files, geo::Point at)
{
    const int number = ++m_count;
    auto note = std::make_unique<Note>();
    note->point = at;
    note->content = Content{text, files, false, false};
    m_notes[number] = std::move(note);
    present(number);
    scheduleHide(number, resultSeconds);
}

int ResultNote::working(const QString &text, geo::Point at, std::function<void()> cancel)
{
    const int number = ++m_count;
    auto note = std::make_unique<Note>();
    note->point = at;
    note->cancel = std::move(cancel);
    note->registered = true;
    // The parameter was moved from just above, so the test has to read the note's own function.
    note->content = Content{text, {}, true, bool(note->cancel)};
    Note *raw = note.get();
    m_notes[number] = std::move(note);
    raw->showTimer = m_s.clock->after(workingDelay, [this, number] {
        const auto found = m_notes.find(number);
        if (found == m_notes.end())
            return;
        // The id is spent, and clearing it keeps finish() and forget() from cancelling it later.
        found->second->showTimer = 0;
        if (found->second->registered && !found->second->surface)
            present(number);
    });
    return number;
}

void ResultNote::update(int number, const QString &text)
{
    const auto found = m_notes.find(number);
    if (found == m_notes.end() || !found->second->registered)
        return;
    found->second->content.text = text;
    present(number);
}

void ResultNote::finish(int number, const QString &text, const QStringList &files, double seconds)
{
    const auto found = m_notes.find(number);
    if (found == m_notes.end() || !found->second->registered)
        return;
    Note &note = *found->second;
    // Both fields are cleared before scheduleHide(), which refuses a note that has either. Closing
    // the result then no longer cancels the job.
    note.cancel = nullptr;
    note.registered = false;
    if (note.showTimer) {
        m_s.clock->cancel(note.showTimer);
        note.showTimer = 0;
    }
    note.content = Content{text, files, false, false};
    present(number);
    scheduleHide(number, seconds);
}

void ResultNote::present(int number)
{
    Note &note = *m_notes.at(number);
    // Otherwise an old deadline could close the note soon after its content changed.
    if (note.hideTimer) {
        m_s.clock->cancel(note.hideTimer);
        note.hideTimer = 0;
    }
    if (!note.surface) {
        Events events;
        events.close = [this, number] { clickClose(number); };
        events.show = [this, number] { clickShow(number); };
        events.hover = [this, number](bool inside) { hover(number, inside); };
        note.surface = m_s.makeSurface(std::move(events));
    }
    const geo::Size extent = size(note.surface->labelSize(note.content.text), note.content);
    const std::optional<geo::Rect> visible = m_s.area ? m_s.area(note.point) : std::nullopt;
    const geo::Rect area = visible.value_or(geo::Rect(0, 0, extent.width, extent.height));
    geo::Rect place = frame(extent, note.point, area);
    // Notes of other jobs keep their places. A note on screen keeps its top edge; a new one goes below the
    // others, or above them when there is no room.
    QList<geo::Rect> others;
    for (const auto &[other, shown] : m_notes)
        if (other != number && shown->surface)
            others.append(shown->frame);
    // The negative inset grows the other frame by 4 points on each side, so notes that nearly
    // touch count as overlapping; the 8 points used below clear that margin.
    const auto overlaps = [&](const geo::Rect &r) {
        return std::any_of(others.begin(), others.end(), [&](const geo::Rect &o) { return o.insetBy(-4, -4).intersects(r); });
    };
    if (note.surface && !note.frame.isEmpty() && overlaps(place)) {
        place.origin.y = note.frame.maxY() - place.height();
    } else if (overlaps(place)) {
        // Going from the highest note down lets one pass step past a whole stack: with 48 high
        // notes at y 418 and 362, a new one at 418 moves to 362 and then to 306.
        std::sort(others.begin(), others.end(), [](const geo::Rect &a, const geo::Rect &b) { return a.maxY() > b.maxY(); });
        for (const geo::Rect &other : others)
            if (other.insetBy(-4, -4).intersects(place))
                place.origin.y = other.minY() - 8 - place.height();
        // There is no room below, so the note goes 8 points above the highest of the others. The
        // area's top limit is applied last and wins even over keeping clear of them.
        if (place.minY() < area.minY() + 10 || overlaps(place)) {
            double top = place.minY();
            for (const geo::Rect &other : others)
                top = std::max(top, other.maxY() + 8);
            place.origin.y = std::min(top, area.maxY() - 10 - place.height());
        }
    }
    note.frame = place;
    note.surface->present(note.content, place);
}

void ResultNote::scheduleHide(int number, double seconds)
{
    Note &note = *m_notes.at(number);
    if (note.hideTimer) {
        m_s.clock->cancel(note.hideTimer);
        note.hideTimer = 0;
    }
    // A working note never hides by itself.
    if (!note.surface || note.cancel || note.registered)
        return;
    // The hover test matters when a result arrives under a resting pointer: hover() had no timer
    // to cancel then, and the pointer's leaving starts a new one.
    note.hideTimer = m_s.clock->after(seconds, [this, number] {
        const auto found = m_notes.find(number);
        if (found == m_notes.end())
            return;
        found->second->hideTimer = 0;
        if (!found->second->hovering)
            closeNote(number);
    });
}

// Closing a note that has a cancel function also ends its registration, so the entry goes and the
// job's later update() and finish() find nothing. A working note without one keeps its entry, and
// finish() can still show its result.
void ResultNote::closeNote(int number)
{
    const auto found = m_notes.find(number);
    if (found == m_notes.end())
        return;
    Note &note = *found->second;
    if (note.hideTimer)
        m_s.clock->cancel(note.hideTimer);
    note.hideTimer = 0;
    std::function<void()> cancel;
    if (note.cancel) {
        cancel = std::move(note.cancel);
        note.cancel = nullptr;
        note.registered = false;
    }
    if (note.surface)
        note.surface->close();
    // When a close or show event led here, the panel is destroyed from within its own callback.
    note.surface.reset();
    note.hovering = false;
    // A note still waiting for its working delay stays registered; any other is done with.
    if (!note.registered)
        forget(number);
    // Called last and from a local variable, because it may call back into this object and `note`
    // is already gone.
    if (cancel)
        cancel();
}

void ResultNote::forget(int number)
{
    const auto found = m_notes.find(number);
    if (found == m_notes.end())
        return;
    if (found->second->showTimer)
        m_s.clock->cancel(found->second->showTimer);
    m_notes.erase(found);
}

QList<int> ResultNote::shownNotes() const
{
    QList<int> shown;
    for (const auto &[number, note] : m_notes)
        if (note->surface)
            shown.append(number);
    return shown;
}

std::optional<ResultNote::Content> ResultNote::content(int number) const
{
    const auto found = m_notes.find(number);
    if (found == m_notes.end() || !found->second->surface)
        return std::nullopt;
    return found->second->content;
}

std::optional<geo::Rect> ResultNote::shownFrame(int number) const
{
    const auto found = m_notes.find(number);
    if (found == m_notes.end() || !found->second->surface)
        return std::nullopt;
    return found->second->frame;
}

void ResultNote::clickClose(int number)
{
    closeNote(number);
}

void ResultNote::clickShow(int number)
{
    const auto found = m_notes.find(number);
    if (found == m_notes.end())
        return;
    const QStringList files = found->second->content.files;
    if (!files.isEmpty() && m_s.reveal)
        m_s.reveal(files);
    closeNote(number);
}

void ResultNote::hover(int number, bool inside)
{
    const auto found = m_notes.find(number);
    if (found == m_notes.end() || !found->second->surface)
        return;
    Note &note = *found->second;
    note.hovering = inside;
    if (inside) {
        if (note.hideTimer)
            m_s.clock->cancel(note.hideTimer);
        note.hideTimer = 0;
    } else {
        // Leaving gives a result 2 more seconds, whatever was left of its time; scheduleHide()
        // ignores a working note.
        scheduleHide(number, afterHover);
    }
}
