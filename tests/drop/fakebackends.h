#pragma once

#include "convert/formatpack.h"
#include "convert/media.h"
#include "platform/pendingoutput.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The back ends as a script: every call is recorded; a call writes its output (the source's name as text,
// through a file beside it as the real ones do) unless its source is listed as one the back end fails on, and
// the converter pack can be made to throw at a given source. Progress is reported at a half and at the end.
struct ScriptedBackEnds {
    struct Call {
        QString what;        // "rewrap", "audio", "pack"…
        QString source;
        QString destination;
        QStringList arguments; // the pack's
        bool operator==(const Call &) const = default;
    };
    QList<Call> calls;
    QSet<QString> mediaFails;             // sources the media layer fails on (by file name)
    QSet<QString> packFails;              // sources the converter pack fails on
    std::optional<QString> packThrowsAt;  // the source whose conversion throws
    QSet<QString> soundless;              // sources that hold no sound
    std::optional<FormatPack::Problem> packProblem = FormatPack::Problem::offline;
    QHash<QString, QSize> frameSizes;     // the films' frames (by file name); none for any other file

    bool write(const QString &what, const QString &source, const QString &destination, const std::function<void(double)> &progress,
               const QSet<QString> &fails, const QStringList &arguments = {})
    {
        calls.append({what, QFileInfo(source).fileName(), destination, arguments});
        if (progress)
            progress(0.5);
        if (fails.contains(QFileInfo(source).fileName()))
            return false;
        // As the real back ends write: beside the destination, moved onto it when whole.
        if (!PendingOutput::writeAll(QFileInfo(source).fileName().toUtf8(), destination))
            return false;
        if (progress)
            progress(1);
        return true;
    }
};

class ScriptedMedia final : public Media::Engine {
public:
    explicit ScriptedMedia(ScriptedBackEnds &script) : m_s(script) {}
    bool rewrap(const QString &s, const QString &d, Media::FileType, const Media::Progress &p, const Media::Stop &) override { return m_s.write("rewrap", s, d, p, m_s.mediaFails); }
    bool m4a(const QString &s, const QString &d, const Media::Progress &p, const Media::Stop &) override { return m_s.write("m4a", s, d, p, m_s.mediaFails); }
    bool withoutAudio(const QString &s, const QString &d, Media::FileType, const Media::Progress &p, const Media::Stop &) override { return m_s.write("withoutAudio", s, d, p, m_s.mediaFails); }
    bool withoutMetadata(const QString &s, const QString &d, Media::FileType, const Media::Progress &p, const Media::Stop &) override { return m_s.write("withoutMetadata", s, d, p, m_s.mediaFails); }
    bool smallerVideo(const QString &s, const QString &d, double, std::optional<double>, const Media::Progress &p, const Media::Stop &) override { return m_s.write("smallerVideo", s, d, p, m_s.mediaFails); }
    bool gif(const QString &s, const QString &d, const Media::Progress &p, const Media::Stop &) override { return m_s.write("gif", s, d, p, m_s.mediaFails); }
    bool audio(const QString &s, const QString &d, const Media::AudioOut &, const Media::Progress &p, const Media::Stop &) override { return m_s.write("audio", s, d, p, m_s.mediaFails); }
    std::optional<QSize> frameSize(const QString &s) override
    {
        const auto found = m_s.frameSizes.constFind(QFileInfo(s).fileName());
        return found == m_s.frameSizes.cend() ? std::nullopt : std::optional<QSize>(*found);
    }
    bool lacksSound(const QString &s) override { return m_s.soundless.contains(QFileInfo(s).fileName()); }

private:
    ScriptedBackEnds &m_s;
};

class ScriptedPack final : public FormatPack::Engine {
public:
    explicit ScriptedPack(ScriptedBackEnds &script) : m_s(script) {}
    bool convert(const QString &s, const QString &d, const QStringList &arguments, const FormatPack::Progress &p,
                 const std::function<bool()> &) override
    {
        if (m_s.packThrowsAt == QFileInfo(s).fileName()) {
            m_s.calls.append({"pack", QFileInfo(s).fileName(), d, arguments});
            if (m_s.packProblem)
                throw FormatPack::Failure(*m_s.packProblem);
            throw FormatPack::Failure(QStringLiteral("the converter could not be started"));
        }
        return m_s.write("pack", s, d, p, m_s.packFails, arguments);
    }
    QString ensure(const FormatPack::Progress &) override { return QStringLiteral("/usr/bin/ffmpeg"); }
    bool isInstalled() override { return true; }

private:
    ScriptedBackEnds &m_s;
};
