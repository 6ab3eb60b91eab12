#include "drop/availability.h"

#include "platform/mailcompose.h"
#include "ring/filekinds.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

#include <algorithm>

namespace Availability {

namespace {

using A = DropAction;

const QMimeDatabase &database()
{
    static const QMimeDatabase db;
    return db;
}

struct File {
    QString path;
    QString ext;                 // lower case, "" for none
    std::optional<QString> type; // MIME name
};

class Rules final {
public:
    Rules(const QList<QUrl> &urls, const Oracle &oracle) : m_o(oracle)
    {
        for (const QUrl &url : urls) {
            if (!url.isLocalFile())
                continue;
            File file;
            file.path = url.toLocalFile();
            file.ext = Office::ext(file.path);
            file.type = oracle.type(file.path);
            m_files.append(std::move(file));
        }
    }

    bool empty() const { return m_files.isEmpty(); }
    qsizetype count() const { return m_files.size(); }

    // How many files are of the kind.
    qsizetype kind(const QString &target) const
    {
        return std::count_if(m_files.begin(), m_files.end(),
                             [&](const File &f) { return f.type && m_o.conforms(*f.type, target); });
    }
    bool all(const std::function<bool(const File &)> &test) const { return std::all_of(m_files.begin(), m_files.end(), test); }
    bool allExtIn(const QSet<QString> &set) const
    {
        return all([&](const File &f) { return set.contains(f.ext); });
    }
    QSet<QString> extensions() const
    {
        QSet<QString> set;
        for (const File &f : m_files)
            set.insert(f.ext);
        return set;
    }

    // An action is offered unless every file already is of its target type.
    void formatRule(QList<A> &out, std::initializer_list<std::pair<A, QString>> pairs) const
    {
        for (const auto &[action, target] : pairs)
            if (!all([&, &wanted = target](const File &f) { return f.type && m_o.conforms(*f.type, wanted); }))
                out.append(action);
    }
    // An action is offered unless every file already has its target extension.
    void extensionRule(QList<A> &out, std::initializer_list<std::pair<A, QString>> pairs) const
    {
        for (const auto &[action, target] : pairs)
            if (!all([&wanted = target](const File &f) { return f.ext == wanted; }))
                out.append(action);
    }

    std::optional<QList<A>> office() const
    {
        const QSet<QString> e = extensions();
        const auto within = [&](const QSet<QString> &set) { return std::all_of(e.begin(), e.end(), [&](const QString &x) { return set.contains(x); }); };
        QList<A> out;
        if (within(Office::pages())) {
            if (m_o.installed(Office::App::pages))
                out << A::toDOCX << A::toPDF << A::toEPUB << A::toRTF << A::toText;
            return out;
        }
        if (within(Office::slides())) {
            if (m_o.installed(Office::App::keynote)) {
                out << A::toPDF;
                if (e == QSet<QString>{QStringLiteral("key")})
                    out << A::toPPTX;
                else if (!e.contains(QStringLiteral("key")))
                    out << A::toKeynote;
                out << A::slidesToImages << A::slidesToVideo;
            }
            return out;
        }
        if (within(Office::sheets())) {
            if (m_o.installed(Office::App::numbers)) {
                out << A::toPDF;
                if (e == QSet<QString>{QStringLiteral("numbers")})
                    out << A::toXLSX;
                else if (!e.contains(QStringLiteral("numbers")))
                    out << A::toNumbers;
                out << A::toCSV << A::toTSV;
            }
            return out;
        }
        if (within(Office::tables())) {
            if (e == QSet<QString>{QStringLiteral("csv")})
                out << A::toTSV;
            else if (e == QSet<QString>{QStringLiteral("tsv")})
                out << A::toCSV;
            if (m_o.installed(Office::App::numbers))
                out << A::toXLSX << A::toNumbers << A::toPDF;
            return out;
        }
        return std::nullopt;
    }

    QList<A> offered() const
    {
        QList<A> out;
        const qsizetype n = count();
        const qsizetype images = kind(QStringLiteral("image/*"));
        const qsizetype pdfs = kind(QStringLiteral("application/pdf"));
        if (images == n) {
            const QString avif = m_o.known(QStringLiteral("image/avif")) ? QStringLiteral("image/avif") : QStringLiteral("image/*");
            formatRule(out, {{A::toJPEG, QStringLiteral("image/jpeg")}, {A::toPNG, QStringLiteral("image/png")},
                             {A::toHEIC, QStringLiteral("image/heif")}, {A::toTIFF, QStringLiteral("image/tiff")},
                             {A::toBMP, QStringLiteral("image/bmp")}, {A::imageToGIF, QStringLiteral("image/gif")},
                             {A::toWebP, QStringLiteral("image/webp")}, {A::toAVIF, avif}});
            out << A::imageCompress << A::withoutLocation << A::cutOut << A::imagesToPDF << A::copyText;
            if (n == 1)
                out << A::markup << A::redact;
        } else if (allExtIn(Media::foreignVideo())) {
            extensionRule(out, {{A::toMP4, QStringLiteral("mp4")}, {A::toMOV, QStringLiteral("mov")}, {A::toWebM, QStringLiteral("webm")},
                                {A::toMKV, QStringLiteral("mkv")}, {A::toAVI, QStringLiteral("avi")}, {A::toWMV, QStringLiteral("wmv")},
                                {A::toM4A, QStringLiteral("m4a")}, {A::toMP3, QStringLiteral("mp3")}});
        } else if (allExtIn(Media::foreignAudio())) {
            extensionRule(out, {{A::toM4A, QStringLiteral("m4a")}, {A::toMP3, QStringLiteral("mp3")}, {A::toWAV, QStringLiteral("wav")},
                                {A::toAIFF, QStringLiteral("aiff")}, {A::toFLAC, QStringLiteral("flac")}, {A::toOGG, QStringLiteral("ogg")},
                                {A::toOpus, QStringLiteral("opus")}, {A::toWMA, QStringLiteral("wma")}});
        } else if (kind(QStringLiteral("video/*")) == n) {
            formatRule(out, {{A::toMP4, QStringLiteral("video/mp4")}, {A::toMOV, QStringLiteral("video/quicktime")}});
            out << A::videoToGIF << A::toM4A << A::toWebM << A::toMKV << A::toAVI << A::toWMV << A::toMP3;
            out << A::videoSmaller << A::removeAudio << A::videoNoMetadata;
            if (n == 1)
                out << A::trim << A::split << A::speed << A::crop << A::snapshot << A::videoRedact;
        } else if (kind(QStringLiteral("audio/*")) == n) {
            formatRule(out, {{A::toM4A, QStringLiteral("audio/mp4")}, {A::toWAV, QStringLiteral("audio/x-wav")},
                             {A::toAIFF, QStringLiteral("audio/x-aiff")}, {A::toFLAC, Media::flac().name()}});
            extensionRule(out, {{A::toMP3, QStringLiteral("mp3")}, {A::toOGG, QStringLiteral("ogg")},
                                {A::toOpus, QStringLiteral("opus")}, {A::toWMA, QStringLiteral("wma")}});
            out << A::audioSmaller << A::normalize << A::toMono;
            if (n == 1)
                out << A::trim;
        } else if (pdfs == n) {
            out << A::pagesToImages << A::pagesToJPEG << A::toText << A::toMarkdown << A::pdfSmaller;
            if (n == 1)
                out << A::pdfSplit << A::pdfNoMetadata << A::copyText << A::markup;
            else
                out << A::combinePDF << A::pdfSplit << A::pdfNoMetadata << A::copyText;
        } else if (const std::optional<QList<A>> office = this->office()) {
            out = *office;
        } else if (all([](const File &f) { return Documents::isDocument(f.path); })
                   || all([](const File &f) { return Documents::isEPUB(f.path); })) {
            const std::initializer_list<std::pair<A, QSet<QString>>> table{
                {A::toDOCX, {QStringLiteral("docx")}}, {A::toRTF, {QStringLiteral("rtf")}}, {A::toODT, {QStringLiteral("odt")}},
                {A::toHTML, {QStringLiteral("html"), QStringLiteral("htm")}}, {A::toText, {QStringLiteral("txt")}},
                {A::toMarkdown, {QStringLiteral("md"), QStringLiteral("markdown")}}, {A::toPDF, {}}};
            // Word, RTF and OpenDocument files are read, and Word and RTF files written, by the office suite;
            // without it only what is done in process is offered.
            const bool suite = m_o.installed(Office::App::pages);
            static const QSet<QString> readBySuite{QStringLiteral("docx"), QStringLiteral("doc"), QStringLiteral("rtf"),
                                                   QStringLiteral("rtfd"), QStringLiteral("odt")};
            const bool readable = suite || all([](const File &f) { return !readBySuite.contains(f.ext); });
            for (const auto &[action, already] : table)
                if (readable && !allExtIn(already) && (suite || (action != A::toDOCX && action != A::toRTF)))
                    out << action;
            if (allExtIn(Office::word()) && m_o.installed(Office::App::pages))
                out << A::toPages << A::toEPUB;
        } else if (all([](const File &f) { return Documents::isSubtitles(f.path); })) {
            extensionRule(out, {{A::toSRT, QStringLiteral("srt")}, {A::toVTT, QStringLiteral("vtt")}});
            out << A::toText;
        } else if (pdfs > 0 && images + pdfs == n) {
            out << A::combinePDF;
        }
        out << A::zip << A::airDrop << A::mail << A::messages;
        out.removeIf([&](DropAction a) { return !offeredHere(a) || (a == A::mail && !(m_o.mail && m_o.mail())); });
        return out;
    }

private:
    const Oracle &m_o;
    QList<File> m_files;
};

} // namespace

std::optional<QMimeType> type(const QString &path)
{
    const QMimeType found = database().mimeTypeForFile(path);
    if (!found.isValid() || found.isDefault())
        return std::nullopt;
    return found;
}

bool conforms(const QMimeType &type, const QString &target)
{
    if (target.endsWith(QLatin1String("/*"))) {
        const QString group = target.chopped(1);
        if (type.name().startsWith(group))
            return true;
        const QStringList ancestors = type.allAncestors();
        return std::any_of(ancestors.begin(), ancestors.end(), [&](const QString &a) { return a.startsWith(group); });
    }
    return type.inherits(target);
}

QString ext(const QMimeType &type)
{
    if (type.inherits(QStringLiteral("image/jpeg")))
        return QStringLiteral("jpg");
    const QString preferred = type.preferredSuffix();
    return preferred.isEmpty() ? QStringLiteral("img") : preferred;
}

const Oracle &standard()
{
    static const Oracle oracle{
        [](const QString &path) -> std::optional<QString> {
            const std::optional<QMimeType> found = type(path);
            return found ? std::optional<QString>(found->name()) : std::nullopt;
        },
        [](const QString &name, const QString &target) {
            const QMimeType mime = database().mimeTypeForName(name);
            return mime.isValid() && conforms(mime, target);
        },
        [](const QString &name) { return database().mimeTypeForName(name).isValid(); },
        [](Office::App app) { return Office::installed(app); },
        [] {
            static const bool found = platform::canComposeMail();
            return found;
        },
    };
    return oracle;
}

bool offeredHere(DropAction action)
{
    switch (action.value()) {
    case A::airDrop:
    case A::messages:
    case A::toPages:
    case A::toKeynote:
    case A::toNumbers:
        return false;
    default:
        return true;
    }
}

QList<DropAction> available(const QList<QUrl> &urls, const Oracle &oracle)
{
    const Rules rules(urls, oracle);
    return rules.empty() ? QList<DropAction>{} : rules.offered();
}

QList<DropAction::Group> groups(const QList<QUrl> &urls, const Oracle &oracle)
{
    const QList<DropAction> arranged = DropAction::arranged(available(urls, oracle));
    QList<DropAction::Group> result;
    const auto has = [&](DropAction::Group g) {
        return std::any_of(arranged.begin(), arranged.end(), [g](DropAction a) { return a.group() == g; });
    };
    for (const DropAction::Group group : {DropAction::Group::convert, DropAction::Group::tools})
        if (has(group))
            result << group;
    return result;
}

QList<DropAction> actions(DropAction::Group group, const QList<QUrl> &urls, const Oracle &oracle)
{
    QList<DropAction> mine;
    for (const DropAction action : DropAction::arranged(available(urls, oracle)))
        if (action.group() == group)
            mine << action;
    return mine;
}

} // namespace Availability
