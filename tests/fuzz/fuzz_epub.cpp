// The EPUB reader on any bytes as a book file: it never writes outside its own folder and always removes it.
#include "convert/epub.h"

#include "fuzzsupport.h"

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
    FUZZ_CHECK(QDir(scratch.filePath(QStringLiteral("runtime/ondrel"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    return 0;
}
