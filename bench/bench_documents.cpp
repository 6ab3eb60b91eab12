// The document conversions: Markdown to HTML of a 1 MB file, SubRip to WebVTT and back for 10,000 cues, a
// 50 MB CSV file to TSV (time, and how far the peak memory rises), and DOCX to PDF through one LibreOffice
// start for several files (the first file, which starts the office, and each further one).

#include "convert/documents.h"
#include "convert/markdown.h"
#include "convert/office.h"
#include "platform/libreofficesuite.h"
#include "platform/memoryusage.h"
#include "platform/registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString markdownMegabyte()
{
    const QString block = QStringLiteral(
        "## Section heading\n\n"
        "A paragraph with *italic*, **bold**, `code` and [a link](https://example.com/page?a=1&b=2) that goes on\n"
        "over a second line with an ampersand & and <angle> brackets.\n\n"
        "- first item with __bold__\n- second item with _italic_\n1. numbered\n2. numbered again\n\n"
        "> a quote\n\n```\nint main() { return a < b && c > d; }\n```\n\n");
    QString text;
    while (text.size() < 1024 * 1024)
        text += block;
    return text;
}

void BM_MarkdownToHtml1MB(benchmark::State &state)
{
    const QString text = markdownMegabyte();
    for (auto _ : state)
        benchmark::DoNotOptimize(Markdown::html(text));
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_MarkdownToHtml1MB)->Unit(benchmark::kMillisecond);

QList<Documents::Cue> tenThousandCues()
{
    QList<Documents::Cue> cues;
    for (int i = 0; i < 10000; ++i)
        cues.append({i * 2.5, i * 2.5 + 2, QStringLiteral("Line %1 of the film\n<i>second line</i>").arg(i)});
    return cues;
}

void BM_SrtToVtt10000Cues(benchmark::State &state)
{
    const QString srt = Documents::srt(tenThousandCues());
    for (auto _ : state)
        benchmark::DoNotOptimize(Documents::vtt(Documents::cuesOfText(srt)));
}
BENCHMARK(BM_SrtToVtt10000Cues)->Unit(benchmark::kMillisecond);

void BM_VttToSrt10000Cues(benchmark::State &state)
{
    const QString vtt = Documents::vtt(tenThousandCues());
    for (auto _ : state)
        benchmark::DoNotOptimize(Documents::srt(Documents::cuesOfText(vtt)));
}
BENCHMARK(BM_VttToSrt10000Cues)->Unit(benchmark::kMillisecond);

// The peak resident size starts again from the current one (Linux: "5" to clear_refs).
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void BM_CsvToTsv50MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("big.csv"));
    {
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        const QByteArray row = "12345,\"Smith, John\",\"He said \"\"hi\"\"\",2024-01-01,some plain text here\r\n";
        QByteArray chunk;
        while (chunk.size() < 1024 * 1024)
            chunk += row;
        for (int i = 0; i < 50; ++i)
            file.write(chunk);
    }
    const qint64 bytes = QFileInfo(source).size();
    double rise = 0;
    for (auto _ : state) {
        QFile::remove(dir.filePath(QStringLiteral("big.tsv")));
        resetPeak();
        const quint64 before = platform::memory::footprint().current;
        if (!Office::convertTable(source, dir.filePath(QStringLiteral("big.tsv"))))
            state.SkipWithError("the conversion failed");
        rise = double(platform::memory::footprint().peak - before) / (1024 * 1024);
    }
    state.counters["peak_rise_MB"] = rise;
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_CsvToTsv50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// Several DOCX files to PDF, as one drop does: the office starts with the first and serves the others.
void BM_DocxToPdfOneStart(benchmark::State &state)
{
    if (!platform::LibreOfficeSuite::programFolder()) {
        state.SkipWithError("LibreOffice is not installed");
        return;
    }
    const int files = 6;
    QTemporaryDir dir;
    {
        platform::ScopedService<platform::OfficeSuite> office(std::make_unique<platform::LibreOfficeSuite>());
        const std::optional<RichText> text = Documents::html(Markdown::html(markdownMegabyte().left(20000)));
        for (int i = 0; i < files; ++i)
            Documents::write(*text, QStringLiteral("docx"), dir.filePath(QStringLiteral("in%1.docx").arg(i)));
    }
    double first = 0, others = 0;
    for (auto _ : state) {
        // A new suite per round: the first file pays for starting the office.
        platform::ScopedService<platform::OfficeSuite> office(std::make_unique<platform::LibreOfficeSuite>());
        QElapsedTimer clock;
        for (int i = 0; i < files; ++i) {
            clock.start();
            const QString out = dir.filePath(QStringLiteral("out%1.pdf").arg(i));
            QFile::remove(out);
            if (!Office::exportFile(dir.filePath(QStringLiteral("in%1.docx").arg(i)), Office::App::pages, out, QStringLiteral("PDF")))
                state.SkipWithError("the conversion failed");
            (i == 0 ? first : others) += clock.nsecsElapsed() / 1e9;
        }
    }
    state.counters["first_file_s"] = first / double(state.iterations());
    state.counters["each_further_file_s"] = others / double(state.iterations() * (files - 1));
}
BENCHMARK(BM_DocxToPdfOneStart)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

} // namespace
