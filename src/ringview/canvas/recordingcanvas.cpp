/*
 * Turns each canvas call into an entry of one growing list, with its arguments copied in. The
 * canvas methods go through record(), which stamps the entry with the innermost open glow, then
 * set just the fields their operation uses; the others keep their defaults. The stack of open
 * glows is the only state that shapes later entries: saves, clips and layers are listed but not
 * applied.
 */
#include "ringview/canvas/recordingcanvas.h"

// The reference points into m_calls, whose growth may move the entries, so fill it in before the
// next record() or clear().
RecordingCanvas::Call &RecordingCanvas::record(Op op)
{
    Call c;
    c.op = op;
    if (!m_glows.empty())
        c.glow = m_glows.back();
    m_calls.push_back(std::move(c));
    return m_calls.back();
}

void RecordingCanvas::fill(const QPainterPath &path, const QColor &color)
{
    Call &c = record(Op::fill);
    c.path = path;
    c.color = color;
}

void RecordingCanvas::stroke(const QPainterPath &path, const QColor &color, double width, const QList<double> &dash,
                             Qt::PenCapStyle cap)
{
    Call &c = record(Op::stroke);
    c.path = path;
    c.color = color;
    c.width = width;
    c.dash = dash;
    c.cap = cap;
}

void RecordingCanvas::radial(const QList<QColor> &colors, const QList<double> &locations, geo::Point center,
                             double r0, double r1)
{
    Call &c = record(Op::radial);
    c.colors = colors;
    c.locations = locations;
    c.center = center;
    c.r0 = r0;
    c.r1 = r1;
}

void RecordingCanvas::image(const QImage &picture, const geo::Rect &rect, double alpha)
{
    Call &c = record(Op::image);
    c.picture = picture;
    c.rect = rect;
    c.alpha = alpha;
}

void RecordingCanvas::icon(const QIcon &icon, const geo::Rect &rect, double alpha)
{
    Call &c = record(Op::icon);
    c.icon = icon;
    c.rect = rect;
    c.alpha = alpha;
}

void RecordingCanvas::text(const QStringList &lines, const geo::Rect &box, const QFont &font, const QColor &color,
                           Qt::Alignment alignment)
{
    Call &c = record(Op::text);
    c.lines = lines;
    c.rect = box;
    c.font = font;
    c.color = color;
    c.alignment = alignment;
}

void RecordingCanvas::beginGlow(const QColor &color, double blur, geo::Size offset)
{
    // Recorded before the push, so the entry's own glow is the enclosing one: with B opened inside
    // A, B's entry carries A and a following fill carries B.
    Call &c = record(Op::beginGlow);
    c.color = color;
    c.blur = blur;
    c.offset = offset;
    m_glows.push_back({color, blur, offset});
}

void RecordingCanvas::endGlow()
{
    // Popped before recording, so the entry carries the glow in force again afterwards. An
    // unmatched endGlow pops nothing but is still listed.
    if (!m_glows.empty())
        m_glows.pop_back();
    record(Op::endGlow);
}

void RecordingCanvas::save()
{
    record(Op::save);
}

void RecordingCanvas::restore()
{
    // Glows opened since the save stay in force, as m_glows is not touched here.
    record(Op::restore);
}

void RecordingCanvas::clip(const QPainterPath &path)
{
    record(Op::clip).path = path;
}

void RecordingCanvas::beginLayer(double alpha)
{
    record(Op::beginLayer).alpha = alpha;
}

void RecordingCanvas::endLayer()
{
    record(Op::endLayer);
}

std::vector<RecordingCanvas::Call> RecordingCanvas::drawing() const
{
    // The entries are copied, so the result outlives a later clear().
    std::vector<Call> out;
    for (const Call &c : m_calls)
        if (c.drawsSomething())
            out.push_back(c);
    return out;
}

QStringList RecordingCanvas::ops() const
{
    QStringList out;
    for (const Call &c : m_calls)
        out << name(c.op);
    return out;
}

QString RecordingCanvas::name(Op op)
{
    switch (op) {
    case Op::fill: return QStringLiteral("fill");
    case Op::stroke: return QStringLiteral("stroke");
    case Op::radial: return QStringLiteral("radial");
    case Op::image: return QStringLiteral("image");
    case Op::icon: return QStringLiteral("icon");
    case Op::text: return QStringLiteral("text");
    case Op::beginGlow: return QStringLiteral("glow");
    case Op::endGlow: return QStringLiteral("endGlow");
    case Op::save: return QStringLiteral("save");
    case Op::restore: return QStringLiteral("restore");
    case Op::clip: return QStringLiteral("clip");
    case Op::beginLayer: return QStringLiteral("layer");
    case Op::endLayer: return QStringLiteral("endLayer");
    }
    // Reached only by a value outside Op, which gives a null string.
    return {};
}
