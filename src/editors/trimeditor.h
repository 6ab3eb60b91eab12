#pragma once

#include "editors/videoeditor.h"

#include <utility>

class QPushButton;
class RangeStrip;

// The trim editor's window: the movie on its stage with the transport, a strip under it with the part to
// keep (two edges to drag), Cancel and Trim. Trim writes "<name> (trimmed).<ext>" with exactly that part,
// encoded again at its cut ends; it is enabled only while the part leaves something out (a whole copy would
// trim nothing). Cancel (or Esc, or closing) ends the child with nothing saved. A cancelled save goes back to
// trimming.
class TrimEditor final : public VideoEditor {
    Q_OBJECT
public:
    TrimEditor(const QString &source, const std::optional<QString> &into, Services services);

    using Range = std::pair<double, double>;
    // The part kept, in seconds; empty until the movie is ready to trim.
    Range kept() const { return m_kept; }
    // Sets the part kept, clamped to the movie and at least a tenth of a second long.
    void setKept(Range range);
    // Whether the part kept leaves some of the movie out.
    bool trimsSomething() const;
    bool isReady() const { return m_ready; }

    RangeStrip *strip() const { return m_strip; }
    QPushButton *trimButton() const { return m_trim; }
    QPushButton *cancelButton() const { return m_cancel; }

    // The part kept of a movie of `duration` seconds when its edges are asked to be at `range`.
    static Range clamped(Range range, double duration);

private:
    void ready();
    void save();

    RangeStrip *m_strip = nullptr;
    QPushButton *m_trim = nullptr;
    QPushButton *m_cancel = nullptr;
    Range m_kept{0, 0};
    double m_duration = 0;
    bool m_ready = false;
};
