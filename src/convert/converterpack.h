#pragma once

#include "convert/formatpack.h"
#include "platform/ffmpegprogram.h"
#include "platform/programmemory.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

// The real converter pack: the system's ffmpeg when there is one, else a pack fetched from a configured
// source into the application's data folder ("Formats/<version>/ffmpeg").
class ConverterPack final : public FormatPack::Engine {
public:
    struct Setup {
        QString systemProgram = platform::ffmpegProgram(); // empty: none
        std::optional<QUrl> source; // where the pack's zip archive is fetched from; none: nowhere
        QString sha256;             // the archive's digest, 64 lowercase hexadecimal characters
        QString home;               // the folder that holds "Formats"; empty: the application's data folder
        QString override;           // a converter to run instead of any other
        QString temporary;          // where the archive is downloaded; empty: the private temporary folder
        std::chrono::seconds downloadLimit{900};
        qint64 maximumUnpacked = 2'000'000'000;
        // The most data the converter may hold (platform/programmemory.h); none: no limit.
        std::optional<quint64> memoryLimit = platform::programmemory::limit();
    };

    ConverterPack();
    explicit ConverterPack(Setup setup);

    bool convert(const QString &source, const QString &destination, const QStringList &arguments,
                 const FormatPack::Progress &progress, const std::function<bool()> &stop) override;
    QString ensure(const FormatPack::Progress &progress) override;
    bool isInstalled() override;

    // "Formats/<version>/" in the home folder.
    QString folder() const;
    // The Formats folder.
    QString formats() const;
    // The fetched pack's converter.
    QString packProgram() const;

private:
    QString install(const FormatPack::Progress &progress);
    bool packReady();

    Setup m_setup;
    QString m_verified; // the pack converter whose digest matched in this process
};
