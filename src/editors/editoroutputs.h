#pragma once

#include "drop/reportfile.h"
#include "editors/exportsession.h"

#include <QString>
#include <QStringList>

#include <optional>

// The files an editor's save makes: their names beside the source (or in the results folder), claimed at
// once and reported as being written, then kept when the save succeeds or removed when it does not.
class EditorOutputs final {
public:
    // `report` must outlive this.
    EditorOutputs(QString source, std::optional<QString> into, const ReportWriter &report);

    // The container and extension of a movie or sound output made from `path`.
    struct OutputType {
        ContainerType type;
        QString extension;
        friend bool operator==(const OutputType &, const OutputType &) = default;
    };
    static OutputType fileType(const QString &path);

    // The name of an output made from `file`: "<name> (<suffix>).<ext>" in the results folder or beside it,
    // numbered while taken, claimed at once, reported as being written and remembered until forget().
    QString name(const QString &file, const QString &suffix, const std::optional<QString> &extension);
    // The same for the source itself.
    QString name(const QString &suffix, const std::optional<QString> &extension) { return name(m_source, suffix, extension); }
    // The outputs named since the last forget().
    const QStringList &named() const { return m_named; }
    void forget() { m_named.clear(); }

    // The outputs of a save that succeeded: their claims end and they stay.
    static void keep(const QStringList &paths);
    // The outputs of a save that did not: a name still claimed goes with its claim, a finished output goes,
    // and leftovers of its writing go too; only what this process wrote and nobody changed since
    // (platform::fileclaims::release), never a link or a file put there by someone else.
    static void remove(const QStringList &paths);

private:
    QString m_source;
    std::optional<QString> m_into;
    const ReportWriter &m_report;
    QStringList m_named;
};
