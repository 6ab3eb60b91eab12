#pragma once

#include "platform/officesuite.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>

#include <functional>

namespace platform {

// An office suite that is told what to answer: the modules it has, and a script that writes the export of
// one call (by default, a copy of the source named after it with the filter's extension).
class FakeOfficeSuite final : public OfficeSuite {
public:
    struct Call {
        QString source;
        QString filter;
        QString folder;
        QString importFilter;
    };
    using Script = std::function<QStringList(const Call &call)>;

    QSet<Module> modules{Module::writer, Module::calc, Module::impress};
    Script script = copySource;
    QList<Call> calls;

    bool installed(Module module) override { return modules.contains(module); }

    QStringList convert(const QString &source, const QString &filter, const QString &folder,
                        const QString &importFilter) override
    {
        calls.append({source, filter, folder, importFilter});
        return script ? script(calls.last()) : QStringList();
    }

    // The default script: the source's bytes under its base name with the extension the filter starts with.
    static QStringList copySource(const Call &call)
    {
        const QString extension = call.filter.section(QLatin1Char(':'), 0, 0);
        const QString output = call.folder + QLatin1Char('/') + QFileInfo(call.source).completeBaseName()
            + QLatin1Char('.') + extension;
        return QFile::copy(call.source, output) ? QStringList{output} : QStringList();
    }
};

} // namespace platform
