#include "backends/media/frameencoder.h"

#include "backends/media/logging.h"
#include "platform/ffmpegprogram.h"

#include <QFileInfo>

QStringList FrameEncoder::arguments(QSize frame, const QString &output)
{
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
            QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgba"), QStringLiteral("-s"),
            QStringLiteral("%1x%2").arg(frame.width()).arg(frame.height()), QStringLiteral("-r"), QStringLiteral("60"),
            QStringLiteral("-i"), QStringLiteral("-"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
            QStringLiteral("-preset"), QStringLiteral("slow"), QStringLiteral("-crf"), QStringLiteral("17"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-movflags"), QStringLiteral("+faststart"),
            QStringLiteral("file:") + QFileInfo(output).absoluteFilePath()};
}

std::optional<QString> FrameEncoder::start(QSize frame, const QString &output)
{
    m_size = frame;
    const QString program = platform::ffmpegProgram();
    if (program.isEmpty()) {
        m_error = QStringLiteral("no ffmpeg program on PATH");
        qCWarning(lcMedia) << "ffmpeg did not start:" << m_error;
        return m_error;
    }
    if (const std::optional<QString> failed = m_child.start(program, arguments(frame, output))) {
        m_error = *failed;
        qCWarning(lcMedia) << "ffmpeg did not start:" << *failed;
        return failed;
    }
    return std::nullopt;
}

bool FrameEncoder::write(const QImage &frame)
{
    if (frame.size() != m_size) {
        m_error = QStringLiteral("a frame of %1×%2 pixels where %3×%4 were expected")
                      .arg(frame.width()).arg(frame.height()).arg(m_size.width()).arg(m_size.height());
        return false;
    }
    const QImage rgba = frame.format() == QImage::Format_RGBA8888_Premultiplied || frame.format() == QImage::Format_RGBA8888
        ? frame
        : frame.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const qsizetype row = qsizetype(m_size.width()) * 4;
    // Rows go out exactly `row` bytes long, whatever padding the picture keeps.
    if (rgba.bytesPerLine() == row) {
        if (m_child.write(reinterpret_cast<const char *>(rgba.constBits()), row * m_size.height()))
            return true;
    } else {
        bool ok = true;
        for (int y = 0; y < m_size.height() && ok; ++y)
            ok = m_child.write(reinterpret_cast<const char *>(rgba.constScanLine(y)), row);
        if (ok)
            return true;
    }
    m_error = m_child.error();
    return false;
}

std::optional<QString> FrameEncoder::finish()
{
    const std::optional<int> status = m_child.finish();
    if (status && *status == 0)
        return std::nullopt;
    m_error = status ? QStringLiteral("ffmpeg ended with status %1").arg(*status)
                     : (m_child.error().isEmpty() ? QStringLiteral("ffmpeg did not finish") : m_child.error());
    qCWarning(lcMedia) << "encoding failed:" << m_error;
    return m_error;
}
