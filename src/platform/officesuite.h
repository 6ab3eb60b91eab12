#pragma once

#include <QString>
#include <QStringList>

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
};

} // namespace platform
