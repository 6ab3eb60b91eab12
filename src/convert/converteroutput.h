#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Reads the converter's two outputs as they arrive in pieces: the input's duration ("Duration: h:mm:ss.ss")
// on its standard error, and how much it has written ("out_time_us=…") on its standard output. A line split
// between two reads is joined before it is read.
class ConverterOutput final {
public:
    // Takes a piece of standard output; gives the fraction of the input converted (0 to 1) when a complete
    // line reported one and the duration is known.
    std::optional<double> output(QByteArrayView piece);
    // Takes a piece of standard error.
    void errors(QByteArrayView piece);
    // The input's duration in seconds; 0 until the converter has said it.
    double seconds() const { return m_seconds; }

    // The duration in one line of the converter's report, if it holds one.
    static std::optional<double> duration(QByteArrayView line);

private:
    QByteArray m_outputLine;
    QByteArray m_errorLine;
    double m_seconds = 0;
};
