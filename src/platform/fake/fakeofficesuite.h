#pragma once

#include "platform/officesuite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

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
    // The sources of each convertAll(), whose calls are made one by one as they are waited for, each into a
    // folder of its own.
    QList<QStringList> batches;

    bool installed(Module module) override { return modules.contains(module); }

    QStringList convert(const QString &source, const QString &filter, const QString &folder,
                        const QString &importFilter) override
    {
        calls.append({source, filter, folder, importFilter});
        return script ? script(calls.last()) : QStringList();
    }

    std::unique_ptr<Run> convertAll(const QStringList &sources, const QString &filter, const QString &folder,
                                    const QString &importFilter) override
    {
        batches.append(sources);
        return std::make_unique<FakeRun>(*this, sources, filter, folder, importFilter);
    }

    // The default script: the source's bytes under its base name with the extension the filter starts with.
    static QStringList copySource(const Call &call)
    {
        const QString extension = call.filter.section(QLatin1Char(':'), 0, 0);
        const QString output = call.folder + QLatin1Char('/') + QFileInfo(call.source).completeBaseName()
            + QLatin1Char('.') + extension;
        return QFile::copy(call.source, output) ? QStringList{output} : QStringList();
    }

private:
    class FakeRun final : public Run {
    public:
        FakeRun(FakeOfficeSuite &suite, QStringList sources, QString filter, QString folder, QString importFilter)
            : m_suite(suite), m_sources(std::move(sources)), m_filter(std::move(filter)), m_folder(std::move(folder)),
              m_importFilter(std::move(importFilter)), m_made(m_sources.size())
        {
        }
        QStringList wait(qsizetype index) override
        {
            if (index < 0 || index >= m_sources.size())
                return {};
            if (!m_made[index]) {
                const QString folder = m_folder + QLatin1Char('/') + QString::number(index);
                QDir().mkpath(folder);
                m_made[index] = m_suite.convert(m_sources[index], m_filter, folder, m_importFilter);
            }
            return *m_made[index];
        }

    private:
        FakeOfficeSuite &m_suite;
        QStringList m_sources;
        QString m_filter, m_folder, m_importFilter;
        QList<std::optional<QStringList>> m_made;
    };
};

} // namespace platform
