#pragma once

#include "platform/memoryusage.h"

#include <QString>

#include <functional>
#include <optional>

// A diagnostic log of the program's memory: when a file path is stored under "memoryLog" at launch, each
// note appends one line with the seconds since the first note, a label and the memory held now and at the
// peak. Without the path a note costs one check and its label is never built.
class MemoryLog final {
public:
    using Clock = std::function<double()>; // seconds, monotonic
    using Footprint = std::function<platform::memory::Footprint()>;

    // `path`: none turns logging off for the life of the object.
    MemoryLog(std::optional<QString> path, Clock clock, Footprint footprint);

    // Appends a line for the label; the label is built only when logging is on. A failed write loses the line.
    void note(const std::function<QString()> &label);
    bool isOn() const { return m_path.has_value(); }

    // "%7.2f  %-28s %4llu MB  peak %4llu MB\n": the label padded to 28 characters (not bytes; a longer one
    // is written whole), the figures in whole megabytes.
    static QString line(double seconds, const QString &label, quint64 currentBytes, quint64 peakBytes);

    // The process's log, with the path stored under "memoryLog" read at its first use.
    static MemoryLog &process();

private:
    std::optional<QString> m_path;
    Clock m_clock;
    Footprint m_footprint;
    std::optional<double> m_start; // the moment of the first note
};
