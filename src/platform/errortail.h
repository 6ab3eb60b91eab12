#pragma once

#include <QByteArray>
#include <QStringList>

namespace platform {

// The end of a child's standard error, kept while it runs: at most the last 20 lines and 8 KB, so that a
// child that writes without end costs no more than that.
class ErrorTail final {
public:
    static constexpr int maxLines = 20;
    static constexpr qsizetype maxBytes = 8192;

    void append(const QByteArray &bytes);
    // The lines kept, oldest first, without empty ones; a last line without its line feed counts.
    QStringList lines() const;

private:
    QByteArray m_bytes;
};

} // namespace platform
