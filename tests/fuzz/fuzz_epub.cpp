// The EPUB reader on any bytes as a book file: it never writes outside its own folder and always removes it.
#include "convert/epub.h"

#include "fuzzsupport.h"
#include "platform/leftovers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::guiApplication();
    static QTemporaryDir scratch;
    static const bool once = [] {
        QDir(scratch.path()).mkpath(QStringLiteral("runtime"));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(scratch.filePath(QStringLiteral("runtime"))));
        return true;
    }();
    (void)once;
    const QString book = scratch.filePath(QStringLiteral("book.epub"));
    QFile file(book);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    EPUB::read(book);

    // Nothing but the book and the (empty) private folder is left.
    FUZZ_CHECK(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
               == (QStringList{QStringLiteral("book.epub"), QStringLiteral("runtime")}));
    // In the private folder, only this process's work folder stays (for its whole life), and in it nothing of
    // the book: its lock and its list of what it made elsewhere.
    const QDir runtime(scratch.filePath(QStringLiteral("runtime/ondrel")));
    const QString work = platform::leftovers::workFolder();
    for (const QString &entry : runtime.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        FUZZ_CHECK(runtime.filePath(entry) == work);
    if (!work.isEmpty())
        for (const QString &entry : QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            FUZZ_CHECK(entry == QStringLiteral("lock") || entry == QStringLiteral("made"));
    return 0;
}
