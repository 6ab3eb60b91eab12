#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// The office suite that opens word-processing documents, spreadsheets and presentations and exports them in
// another format: on Linux, LibreOffice run without a window (LibreOfficeSuite). A suite object serves one
// drop: the first conversion starts the suite, the later ones reuse it, and the object's end stops it. It runs
// in a private profile of its own, so the user's open documents and settings are never touched.
class OfficeSuite {
public:
    // The suite's parts, each of which may be installed or not.
    enum class Module { writer, calc, impress };

    virtual ~OfficeSuite() = default;

    // Whether the suite is installed with `module`; asked anew at every call. Never fails.
    virtual bool installed(Module module) = 0;

    // Opens `source` (an absolute path) and exports it with `filter`, the suite's name of an export format
    // with its options ("pdf", "docx:MS Word 2007 XML", "csv:Text - txt - csv (StarCalc):44,34,76"), into
    // `folder`, an empty folder of ours. `importFilter` names how the source is read ("CSV:9,34,76" for a
    // tab-separated table); empty lets the suite tell by the file. Returns the absolute paths of what the
    // export wrote there, sorted by name; empty when the suite is missing, does not start, refuses the file or
    // the filter, or passes its time limit (the cause is logged). Blocks the calling thread until then.
    virtual QStringList convert(const QString &source, const QString &filter, const QString &folder,
                                const QString &importFilter) = 0;

    // The export of several sources begun by convertAll().
    class Run {
    public:
        virtual ~Run() = default;
        // Waits until the suite is done with the source at `index` and returns what it wrote for it: the one
        // file named after the source with the filter's extension, when it is there and not empty; empty when
        // the suite failed on it (the cause is logged now, while the caller works on that source). Sources
        // may be asked for in any order; one asked for again gives the same answer.
        virtual QStringList wait(qsizetype index) = 0;
    };

    // Exports each of `sources` (absolute paths) as convert() does, below `folder` (an empty folder of ours),
    // in as few runs of the suite as their names allow: the suite names an output after its source, so sources
    // whose outputs would take one name go to runs of their own. The work begins at the first wait(). A source
    // the suite fails on fails alone: the suite is started again for those after it. The run must end before
    // the suite object.
    virtual std::unique_ptr<Run> convertAll(const QStringList &sources, const QString &filter, const QString &folder,
                                            const QString &importFilter) = 0;
};

} // namespace platform
