#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Reads the converter's two outputs as they arrive in pieces: the input's duration ("Duration: h:mm:ss.ss"),
// the warning that nothing was encoded, the errors of writing the output and of memory running out on its
// standard error, and how much it has written ("out_time_us=…") on its standard output. A line split between
// two reads is joined before it is read.
class ConverterOutput final {
public:
    // Takes a piece of standard output; gives the fraction of the input converted (0 to 1) when a complete
    // line reported one and the duration is known.
    std::optional<double> output(QByteArrayView piece);
    // Takes a piece of standard error.
    void errors(QByteArrayView piece);
    // The input's duration in seconds; 0 until the converter has said it.
    double seconds() const { return m_seconds; }
    // Whether the converter said that it encoded nothing (an input without a single frame or sample): it
    // ends with status 0 all the same, having written an output that holds no picture or sound.
    // Also when its closing tally shows no byte of any stream and its progress never passed the start: a
    // container's headers and nothing else.
    bool encodedNothing() const { return m_encodedNothing || (m_streamsEmpty && !m_timeWritten); }
    // Whether the converter said that writing the output failed (a full disk among others): it may end with
    // status 0 all the same, the output cut short.
    bool writeFailed() const { return m_writeFailed; }
    // Whether the converter said that memory ran out (platform/programmemory.h).
    bool saidOutOfMemory() const { return m_outOfMemory; }

    // The duration in one line of the converter's report, if it holds one.
    static std::optional<double> duration(QByteArrayView line);

private:
    QByteArray m_outputLine;
    QByteArray m_errorLine;
    double m_seconds = 0;
    bool m_encodedNothing = false;
    bool m_streamsEmpty = false;
    bool m_timeWritten = false;
    bool m_writeFailed = false;
    bool m_outOfMemory = false;
};
