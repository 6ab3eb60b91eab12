/*
 * Chooses which child executable runs an action. The action's table row gives the usual child, and
 * forDrop() moves some drops to the picture tools after looking inside the files with isPdf() and
 * isHeif(). Those checks read from disk, and they run only for the kinds whose choice depends on
 * them.
 */
#include "drop/childexecutable.h"

#include "drop/actiontable.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QMimeDatabase>

#include <algorithm>

namespace ChildExecutable {

std::optional<Kind> forAction(DropAction action)
{
    return ActionTable::row(action).child;
}

std::optional<Kind> forDrop(DropAction action, const QStringList &files)
{
    const std::optional<Kind> kind = forAction(action);
    // Combining a.pdf with b.pdf stays with the PDF child; adding c.png sends the whole drop to
    // the picture tools. An empty list passes all_of and stays.
    if (kind == Kind::pdf && action == DropAction::combinePDF
        && !std::all_of(files.begin(), files.end(), [](const QString &file) { return isPdf(file); }))
        return Kind::pictureTools;
    // Writing HEIC is known from the action alone, so no file is read then; otherwise a single
    // HEIF file among the pictures moves the whole drop.
    if (kind == Kind::pictures
        && (action == DropAction::toHEIC || std::any_of(files.begin(), files.end(), [](const QString &file) { return isHeif(file); })))
        return Kind::pictureTools;
    return kind;
}

QString fileName(Kind kind)
{
    switch (kind) {
    case Kind::media:
        return QStringLiteral("ondrel-drop-media");
    case Kind::documents:
        return QStringLiteral("ondrel-drop-documents");
    case Kind::archive:
        return QStringLiteral("ondrel-drop-archive");
    case Kind::pdf:
        return QStringLiteral("ondrel-drop-pdf");
    case Kind::pictureTools:
        return QStringLiteral("ondrel-drop-picture-tools");
    case Kind::pictures:
        break;
    }
    return QStringLiteral("ondrel-drop");
}

bool isPdf(const QString &file)
{
    return QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchContent).inherits(QStringLiteral("application/pdf"));
}

bool isHeif(const QString &file)
{
    // The file type box: its size, "ftyp", the major brand, its minor version, then the compatible brands.
    // Only a regular file is opened: a pipe would block here.
    QFile in(file);
    if (!QFileInfo(file).isFile() || !in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = in.read(64);
    // Twelve bytes are the least that hold the size, "ftyp" and the major brand.
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return false;
    static const QList<QByteArray> brands{"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs",
                                          "mif1", "mif2", "msf1", "avif", "avis"};
    // The box gives its own length, big-endian; the scan stops there or at the end of the bytes
    // read, whichever comes first, so data after the box is not taken for brands.
    const qsizetype end = std::min<qsizetype>(head.size(), qsizetype(qFromBigEndian<quint32>(head.constData())));
    // The step of 8 jumps over the minor version. In a box of 24 bytes the brands read are at 8,
    // 16 and 20.
    for (qsizetype at = 8; at + 4 <= end; at += at == 8 ? 8 : 4)
        if (brands.contains(head.mid(at, 4)))
            return true;
    return false;
}

} // namespace ChildExecutable
