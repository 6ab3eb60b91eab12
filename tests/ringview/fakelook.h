/*
 * Stands in for a real look by turning each drawing call into a Call record. The draw methods pass
 * their arguments to note, which appends to one shared list, so the list's order is the order of
 * drawing. A test reads the list whole, or through of for one kind of call. The remaining getters
 * return fixed values.
 */
#pragma once

#include "ring/ringapp.h"
#include "ringview/looks/ringlook.h"

#include <memory>
#include <vector>

// A look that draws nothing and notes what the ring view asked of it, in order.
class FakeLook final : public RingLook {
public:
    // Fields that an operation does not use keep their defaults, so a slot of -1 means that the
    // call named no slot.
    struct Call {
        QString op;        // body, icon, running, badge, more, overlay, center, track, selection, card, border
        QString text;      // icon: the app's name; badge: its text
        geo::Rect rect;    // icon, more, selection, card
        geo::Point point;  // badge
        int slot = -1;     // running
        bool flag = false; // icon: selected; running: front; track: items; card: selected
    };
    // Held by pointer so that the const draw methods can append to it. A copy of the pointer keeps
    // the record readable after the look is gone, and copies of the look write to the same list.
    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();

    std::vector<Call> of(const QString &op) const
    {
        std::vector<Call> out;
        for (const Call &c : *calls)
            if (c.op == op)
                out.push_back(c);
        return out;
    }

    LookBackdrop backdrop() const override { return LookBackdrop::none(); }
    QColor accent() const override { return QColor(0, 122, 255); }
    // The factors differ, so an icon's noted side tells which one was applied: 52 points stay 52
    // or become 65.
    IconScale iconScale() const override { return {1, 1.25}; }
    QColor runningColor() const override { return Qt::white; }
    ColumnColors column() const override { return {Qt::black, Qt::white, Qt::white, Qt::black, Qt::gray}; }
    void drawBody(Canvas &, const RingScene &) const override { note("body"); }
    void drawIcon(Canvas &, const RingApp &app, const geo::Rect &rect, bool selected, const RingScene &) const override
    {
        note("icon", app.name, rect, {}, -1, selected);
    }
    void drawRunning(Canvas &, int slot, bool front, const RingScene &) const override
    {
        note("running", {}, {}, {}, slot, front);
    }
    void drawBadge(Canvas &, const QString &text, geo::Point point, const RingScene &) const override
    {
        note("badge", text, {}, point);
    }
    void drawMore(Canvas &, int count, const geo::Rect &rect, const RingScene &) const override
    {
        // The count is noted as text, so 5 is found as "5".
        note("more", QString::number(count), rect);
    }
    void drawOverlay(Canvas &, const RingScene &) const override { note("overlay"); }
    void drawCenter(Canvas &, const RingScene &scene) const override
    {
        // With nothing selected the text is a null string, which compares equal to an empty one.
        note("center", scene.selectedName().value_or(QString()));
    }
    // The track's angles are noted as the rectangle's x (from) and y (to).
    void drawArcTrack(Canvas &, double from, double to, bool items, const RingScene &) const override
    {
        note("track", {}, geo::Rect(from, to, 0, 0), {}, -1, items);
    }
    void drawArcSelection(Canvas &, const geo::Rect &rect, const RingScene &) const override
    {
        note("selection", {}, rect);
    }
    // Returns the card's bare rectangle, without rounding, so the caller has a real path to work
    // with.
    QPainterPath drawCardFrame(Canvas &, const geo::Rect &rect, bool selected, const RingScene &) const override
    {
        note("card", {}, rect, {}, -1, selected);
        QPainterPath p;
        p.addRect(rect.minX(), rect.minY(), rect.width(), rect.height());
        return p;
    }
    void drawCardBorder(Canvas &, const QPainterPath &, bool selected, const RingScene &) const override
    {
        note("border", {}, {}, {}, -1, selected);
    }

private:
    void note(const QString &op, const QString &text = {}, const geo::Rect &rect = {}, geo::Point point = {},
              int slot = -1, bool flag = false) const
    {
        Call c;
        c.op = op;
        c.text = text;
        c.rect = rect;
        c.point = point;
        c.slot = slot;
        c.flag = flag;
        calls->push_back(c);
    }
};
