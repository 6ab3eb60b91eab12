/*
 * Names an editor's outputs, chooses their container and settles them once the save is over. Each
 * name goes into a list and into the report before the caller gets it, so nothing is written under
 * an unreported name. Keeping and removing work only on the paths passed in and leave that list
 * alone; the caller empties it with forget().
 */
#include "editors/editoroutputs.h"

#include "drop/availability.h"
#include "drop/naming.h"
#include "editors/editorchild.h"

#include <QFileInfo>

EditorOutputs::EditorOutputs(QString source, std::optional<QString> into, const ReportWriter &report)
    : m_source(std::move(source)), m_into(std::move(into)), m_report(report)
{
}

EditorOutputs::OutputType EditorOutputs::fileType(const QString &path)
{
    // Only what follows the last dot counts, in any case: "a.b.MP4" gives "mp4".
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"mp4")
        return {ContainerType::mp4, QStringLiteral("mp4")};
    if (extension == u"m4v")
        return {ContainerType::m4v, QStringLiteral("m4v")};
    if (extension == u"m4a")
        return {ContainerType::m4a, QStringLiteral("m4a")};
    if (extension == u"mov" || extension == u"qt")
        return {ContainerType::mov, QStringLiteral("mov")};
    const std::optional<QMimeType> type = Availability::type(path);
    if (type && Availability::conforms(*type, QStringLiteral("audio/*")))
        return {ContainerType::m4a, QStringLiteral("m4a")};
    return {ContainerType::mov, QStringLiteral("mov")};
}

QString EditorOutputs::name(const QString &file, const QString &suffix, const std::optional<QString> &extension)
{
    const QString path = EditorChild::destination(file, suffix, extension, m_into);
    m_named << path;
    m_report.writing(path);
    return path;
}

void EditorOutputs::keep(const QStringList &paths)
{
    for (const QString &path : paths)
        DropNaming::finished(path);
}

void EditorOutputs::remove(const QStringList &paths)
{
    // Only what this process wrote there and nobody changed since goes.
    for (const QString &path : paths) {
        DropNaming::abandon(path);
        DropNaming::removeWithLeftovers(path);
    }
}
