#pragma once

#include "platform/officeprofile.h"
#include "platform/officesuite.h"
#include "platform/programmemory.h"

#include "platform/childprocess.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class QProcess;

namespace platform {

// LibreOffice without a window. The first conversion starts one office that keeps an empty document open so
// that it stays up between conversions; each conversion is then a short "--convert-to" run that hands its
// request to that office and waits for it. The office ends with this object, or with this process (it is told
// to die with its parent).
//
// Its profile is never the user's own (the user's running office and settings are never touched): it is the
// one OfficeProfile keeps for every office, or a private copy of it in this object's run folder, removed with
// this object.
class LibreOfficeSuite final : public OfficeSuite {
public:
    struct Limits {
        // From starting the office to its taking requests; a first start in a new profile restarts once.
        std::chrono::milliseconds start = std::chrono::minutes(2);
        // One conversion.
        std::chrono::milliseconds conversion = std::chrono::seconds(900);
        // The most data the office (and each handing-over run) may hold (platform/programmemory.h); none: no
        // limit. A file that makes the office run into it is too large to convert here.
        std::optional<quint64> memory = programmemory::limit();
    };

    LibreOfficeSuite();
    explicit LibreOfficeSuite(Limits limits);
    ~LibreOfficeSuite() override;

    bool installed(Module module) override;
    QStringList convert(const QString &source, const QString &filter, const QString &folder,
                        const QString &importFilter) override;
    // One office of its own for each run, started from the program (a handing-over run would keep the
    // office's account of each source from us); the office kept for convert() is stopped first, as the
    // profile takes one office at a time. Each source has the conversion limit; the memory limit holds for
    // each run, which has one source open at a time.
    std::unique_ptr<Run> convertAll(const QStringList &sources, const QString &filter, const QString &folder,
                                    const QString &importFilter) override;

    // The folder of the office's programs, found through "soffice" on the PATH; nothing when it is not there.
    static std::optional<QString> programFolder();
    // The file in the program folder that holds `module`.
    static QString moduleLibrary(Module module);

    // The office that takes requests: headless, in `profile` (a file URL), listening on the pipe `pipe`,
    // with the empty document `keepOpen` open so that it does not end after a request.
    static QStringList serverArguments(const QString &profile, const QString &pipe, const QString &keepOpen);
    // The conversion of `sources` (each read with `importFilter` when one is given) with `filter` into
    // `folder`, one after another, by an office in `profile`; handed to the office of that profile when one
    // is there.
    static QStringList conversionArguments(const QString &profile, const QString &filter, const QString &folder,
                                           const QStringList &sources, const QString &importFilter = {});


private:
    // Makes the run folder and takes the profile, once; false when either cannot be had (logged).
    bool prepare();
    bool startServer();
    void stopServer();
    // Whether the office that took the request ended on its memory limit while it worked, or the handing-over
    // run did; waits a moment for the office's end when the run says it lost it.
    bool ranOutOfMemory(const ChildProcess::Result &handedOver);

    Limits m_limits;
    QString m_runFolder;
    std::optional<OfficeProfile> m_profile; // from the first start on
    QString m_pipe;
    std::unique_ptr<QProcess> m_server;
};

} // namespace platform
