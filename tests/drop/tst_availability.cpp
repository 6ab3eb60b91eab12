// Which actions fit which dragged files: every case of the availability rules, over a fake type oracle and a
// fake office suite, and the real MIME database's answers for ordinary files.
#include "convert/office.h"
#include "drop/actionchoices.h"
#include "drop/actiontable.h"
#include "drop/availability.h"
#include "platform/preferences.h"
#include "temphome.h"
#include "testrunner.h"

#include <QTest>

namespace {

// Checks which actions Availability offers for a list of dragged URLs, and in which order. Fake
// builds an oracle of small lambdas, so the table rows depend on file names and three flags
// instead of the machine's MIME types, office suite or mail program. Each row of offered_data()
// goes through files(), Availability::available() and raws(), which turns the result into raw
// names to compare. The grouping test also reads and writes stored preferences, so it makes a
// TempHome first. The last test leaves the fake and asks the real type lookup.
struct Fake {
    // offered() fills the struct by position as Fake{office, avif}, so the order of these first
    // two flags matters; mail then keeps its default of true.
    bool office = false;
    bool avif = true;
    bool mail = true;

    // The lambdas capture copies of the flags, so the oracle stays valid after the Fake is gone. A
    // flag changed after this call has no effect on an oracle already built.
    Availability::Oracle oracle() const
    {
        Availability::Oracle o;
        // Names such as a.docx, a.csv and a.key have no entry in the table and come back without a
        // type. The rows that expect conversions for them therefore need rules that work without
        // one.
        o.type = [](const QString &path) -> std::optional<QString> {
            static const QHash<QString, QString> types{
                {"jpg", "image/jpeg"}, {"JPG", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"png", "image/png"},
                {"gif", "image/gif"}, {"heic", "image/heif"}, {"mov", "video/quicktime"}, {"mp4", "video/mp4"},
                {"mkv", "video/x-matroska"}, {"webm", "video/webm"}, {"ts", "video/mp2t"}, {"m4a", "audio/mp4"},
                {"wav", "audio/x-wav"}, {"flac", "audio/flac"}, {"ogg", "audio/ogg"}, {"mp3", "audio/mpeg"},
                {"pdf", "application/pdf"}, {"txt", "text/plain"}, {"md", "text/markdown"},
                {"folder", "inode/directory"}};
            // Takes the text after the last dot: /drop/Photos.folder gives "folder" and so a
            // directory. Without a dot the whole path comes back, which is not in the table, so
            // "blob" has no type.
            const QString ext = path.section(QLatin1Char('.'), -1);
            return types.contains(ext) ? std::optional<QString>(types.value(ext)) : std::nullopt;
        };
        o.conforms = [](const QString &type, const QString &target) {
            return target.endsWith(QLatin1String("/*")) ? type.startsWith(target.chopped(1)) : type == target;
        };
        o.known = [avif = avif](const QString &type) { return type != QLatin1String("image/avif") || avif; };
        o.installed = [office = office](Office::App) { return office; };
        o.mail = [mail = mail] { return mail; };
        return o;
    }
};

QList<QUrl> files(const QStringList &names)
{
    // A name holding "://" is used as a complete URL; any other is put under /drop/. Nothing needs
    // to exist there, because the fake oracle goes by the name alone.
    QList<QUrl> urls;
    for (const QString &name : names)
        urls << (name.contains(QLatin1String("://")) ? QUrl(name) : QUrl::fromLocalFile(QStringLiteral("/drop/") + name));
    return urls;
}

// Keeps the order of the list, so comparing the result checks the order of the actions as well as
// their presence.
QStringList raws(const QList<DropAction> &list)
{
    QStringList out;
    for (DropAction action : list)
        out << action.rawValue();
    return out;
}

// What every drop offers on this desktop: no AirDrop or Messages here, Mail through the mail handler.
const QStringList four{"zip", "mail"};

} // namespace

class AvailabilityTest final : public QObject {
    Q_OBJECT

private slots:
    void offered_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("office");
        QTest::addColumn<bool>("avif");
        QTest::addColumn<QStringList>("expected");
        // The base list for JPEG drops, from which later rows remove what no longer fits. toJPEG
        // is absent because the file already has that format.
        const QStringList jpegOne{"toPNG", "toHEIC", "toTIFF", "toBMP", "imageToGIF", "toWebP", "toAVIF", "imageCompress",
                                  "withoutLocation", "cutOut", "imagesToPDF", "copyText", "markup", "redact"};
        // A drop of nothing but web links gets an empty list, without even the zip and mail held
        // in `four`.
        QTest::newRow("web links only") << QStringList{"https://example.com/a.png"} << false << true << QStringList();
        QTest::newRow("one JPEG") << QStringList{"a.jpg"} << false << true << jpegOne + four;
        // markup and redact take a single picture, so a second JPEG removes both and leaves the
        // rest. The .jpeg suffix counts as JPEG too, since toJPEG does not come back.
        QStringList two = jpegOne;
        two.removeAll("markup");
        two.removeAll("redact");
        QTest::newRow("two JPEGs") << QStringList{"a.jpg", "b.jpeg"} << false << true << two + four;
        // toJPEG returns because one file is not a JPEG, and toPNG stays because one is not a PNG.
        // An image format is left out when the whole drop already has it.
        QTest::newRow("JPEG and PNG")
            << QStringList{"a.jpg", "b.png"} << false << true
            << QStringList{"toJPEG", "toPNG", "toHEIC", "toTIFF", "toBMP", "imageToGIF", "toWebP", "toAVIF", "imageCompress",
                           "withoutLocation", "cutOut", "imagesToPDF", "copyText"} + four;
        QStringList noAvif = jpegOne;
        noAvif.removeAll("toAVIF");
        QTest::newRow("no AVIF type") << QStringList{"a.jpg"} << false << false << noAvif + four;
        QTest::newRow("a GIF is an image, not a film") << QStringList{"a.gif"} << false << true
            << QStringList{"toJPEG", "toPNG", "toHEIC", "toTIFF", "toBMP", "toWebP", "toAVIF", "imageCompress", "withoutLocation",
                           "cutOut", "imagesToPDF", "copyText", "markup", "redact"} + four;
        // QuickTime films get the editing tools as well as the conversions. toMOV is missing, as
        // the file is one already.
        QTest::newRow("one MOV")
            << QStringList{"a.mov"} << false << true
            << QStringList{"toMP4", "videoToGIF", "toM4A", "toWebM", "toMKV", "toAVI", "toWMV", "toMP3", "videoSmaller",
                           "removeAudio", "videoNoMetadata", "trim", "split", "speed", "crop", "snapshot", "videoRedact"} + four;
        // Matroska films get conversions but none of the tools a MOV gets, such as videoSmaller or
        // trim, and toMKV is left out.
        QTest::newRow("two MKV") << QStringList{"a.mkv", "b.mkv"} << false << true
                                 << QStringList{"toMP4", "toMOV", "toWebM", "toAVI", "toWMV", "toM4A", "toMP3"} + four;
        QTest::newRow("WebM known as a film is still foreign") << QStringList{"a.webm"} << false << true
            << QStringList{"toMP4", "toMOV", "toMKV", "toAVI", "toWMV", "toM4A", "toMP3"} + four;
        // None of the eight film and sound targets is the file's own format, so all eight appear,
        // against seven for MKV or WebM.
        QTest::newRow("ts is foreign video") << QStringList{"a.ts"} << false << true
            << QStringList{"toMP4", "toMOV", "toWebM", "toMKV", "toAVI", "toWMV", "toM4A", "toMP3"} + four;
        // Ogg gets conversions only, while the M4A row below also expects audioSmaller, normalize,
        // toMono and trim.
        QTest::newRow("one OGG") << QStringList{"a.ogg"} << false << true
                                 << QStringList{"toM4A", "toMP3", "toWAV", "toAIFF", "toFLAC", "toOpus", "toWMA"} + four;
        QTest::newRow("one M4A") << QStringList{"a.m4a"} << false << true
            << QStringList{"toWAV", "toAIFF", "toFLAC", "toMP3", "toOGG", "toOpus", "toWMA", "audioSmaller", "normalize",
                           "toMono", "trim"} + four;
        QTest::newRow("one PDF") << QStringList{"a.pdf"} << false << true
            << QStringList{"pagesToImages", "pagesToJPEG", "toText", "toMarkdown", "pdfSmaller", "pdfSplit", "pdfNoMetadata",
                           "copyText", "markup"} + four;
        // Compared with one PDF, several gain combinePDF, which needs more than one file, and lose
        // markup, which takes a single one.
        QTest::newRow("three PDFs") << QStringList{"a.pdf", "b.pdf", "c.pdf"} << false << true
            << QStringList{"pagesToImages", "pagesToJPEG", "toText", "toMarkdown", "pdfSmaller", "combinePDF", "pdfSplit",
                           "pdfNoMetadata", "copyText"} + four;
        // A PDF and a picture share just combinePDF; the conversions either would get alone
        // disappear.
        QTest::newRow("PDF and PNG") << QStringList{"a.pdf", "b.png"} << false << true << QStringList{"combinePDF"} + four;
        QTest::newRow("pages without the suite") << QStringList{"a.pages"} << false << true << four;
        QTest::newRow("pages with the suite") << QStringList{"a.pages"} << true << true
                                              << QStringList{"toDOCX", "toPDF", "toEPUB", "toRTF", "toText"} + four;
        // toPPTX is withheld because one of the two files is a PPTX already. The next row shows it
        // offered when the Keynote file is dropped alone.
        QTest::newRow("key and pptx") << QStringList{"a.key", "b.pptx"} << true << true
                                      << QStringList{"toPDF", "slidesToImages", "slidesToVideo"} + four;
        QTest::newRow("one key") << QStringList{"a.key"} << true << true
                                 << QStringList{"toPDF", "toPPTX", "slidesToImages", "slidesToVideo"} + four;
        QTest::newRow("pptx") << QStringList{"a.pptx"} << true << true
                              << QStringList{"toPDF", "slidesToImages", "slidesToVideo"} + four; // no toKeynote
        QTest::newRow("xlsx") << QStringList{"a.xlsx"} << true << true << QStringList{"toPDF", "toCSV", "toTSV"} + four;
        QTest::newRow("numbers") << QStringList{"a.numbers"} << true << true << QStringList{"toPDF", "toXLSX", "toCSV", "toTSV"} + four;
        // CSV to TSV works without the office suite; the next row shows that the suite adds toXLSX
        // and toPDF after it.
        QTest::newRow("csv without the suite") << QStringList{"a.csv"} << false << true << QStringList{"toTSV"} + four;
        QTest::newRow("csv with the suite") << QStringList{"a.csv"} << true << true
                                            << QStringList{"toTSV", "toXLSX", "toPDF"} + four;
        // One file is a TSV already, so toTSV goes and nothing but zip and mail remains. No toCSV
        // is expected in its place.
        QTest::newRow("csv and tsv") << QStringList{"a.csv", "b.tsv"} << false << true << four;
        QTest::newRow("docx with the suite") << QStringList{"a.docx"} << true << true
            << QStringList{"toRTF", "toODT", "toHTML", "toText", "toMarkdown", "toPDF", "toEPUB"} + four;
        // Both suffixes count as Markdown, so the pair keeps its conversions and toMarkdown is not
        // among them.
        QTest::newRow("md and markdown") << QStringList{"a.md", "b.markdown"} << true << true
                                         << QStringList{"toDOCX", "toRTF", "toODT", "toHTML", "toText", "toPDF"} + four;
        // Without the office suite: nothing that needs it to read or to write.
        QTest::newRow("md without the suite") << QStringList{"a.md"} << false << true
                                              << QStringList{"toODT", "toHTML", "toText", "toPDF"} + four;
        QTest::newRow("docx without the suite") << QStringList{"a.docx"} << false << true << four;
        // The Markdown file alone would get four conversions without the suite, but the ODT cannot
        // be read without it, and an action must fit the whole drop.
        QTest::newRow("odt and md without the suite") << QStringList{"a.odt", "b.md"} << false << true << four;
        QTest::newRow("epub") << QStringList{"a.epub"} << true << true
            << QStringList{"toDOCX", "toRTF", "toODT", "toHTML", "toText", "toMarkdown", "toPDF"} + four;
        // Unlike the CSV and TSV pair, mixed subtitles keep both toSRT and toVTT, although each
        // file already has one of those formats.
        QTest::newRow("srt and vtt") << QStringList{"a.srt", "b.vtt"} << false << true << QStringList{"toSRT", "toVTT", "toText"} + four;
        QTest::newRow("a folder") << QStringList{"Photos.folder"} << false << true << four;
        // toText and toMarkdown are each offered for a PDF and for a DOCX alone, yet not for the
        // two together.
        QTest::newRow("PDF and docx") << QStringList{"a.pdf", "b.docx"} << true << true << four;
        QTest::newRow("untyped file") << QStringList{"blob"} << false << true << four;
    }
    void offered()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, office);
        QFETCH(bool, avif);
        const Fake fake{office, avif};
        QTEST(raws(Availability::available(files(names), fake.oracle())), "expected");
    }

    // Every action this desktop can do is offered for some drop, and every rule that compares the files with a
    // target names one: a row added without its availability rule shows here, not as a tile that never comes.
    void everyRowHasARule()
    {
        using W = ActionTable::When;
        for (const ActionTable::Row &row : ActionTable::rows()) {
            // The predicate accepts everything, so this is true exactly when the row has at least
            // one offer. A row whose `here` is false may have none.
            const bool offered = std::any_of(row.offers.begin(), row.offers.end(), [](const ActionTable::Offer &) { return true; });
            QVERIFY2(offered || !row.here, row.raw);
            for (const ActionTable::Offer &offer : row.offers) {
                const bool compares = offer.when == W::onlyAllNamed || offer.when == W::unlessAnyNamed;
                // Reads the first character of the target, so an empty name fails. The test on
                // `compares` comes first, which keeps the target of other rules from being
                // dereferenced.
                QVERIFY2(!compares || *offer.target, row.raw);
            }
        }
    }

    void mailNeedsAMailHandler()
    {
        Fake fake;
        // Must come before oracle(), which copies the flag. The folder serves because it gets just
        // zip and mail, leaving zip alone.
        fake.mail = false;
        QCOMPARE(raws(Availability::available(files({"Photos.folder"}), fake.oracle())), QStringList{"zip"});
    }

    void groupsFollowTheArrangement()
    {
        // Made before anything else because setHidden() and setOrder() below write preferences,
        // which the groups and actions then depend on.
        TempHome home;
        const Fake fake;
        using G = DropAction::Group;
        QCOMPARE(Availability::groups(files({"a.jpg"}), fake.oracle()), QList<G>({G::convert, G::tools}));
        QCOMPARE(Availability::groups(files({"Photos.folder"}), fake.oracle()), QList<G>({G::tools}));
        QVERIFY(Availability::groups(files({"https://example.com/"}), fake.oracle()).isEmpty());
        // zip and mail are all a folder gets from this oracle, so hiding them empties the tools
        // group, and an empty group is not listed.
        ActionChoices::setHidden({DropAction::zip, DropAction::airDrop, DropAction::mail, DropAction::messages});
        QVERIFY(Availability::groups(files({"Photos.folder"}), fake.oracle()).isEmpty());
        // One stored order serves both groups: toWebP moves to the front of the conversions and
        // copyText to the front of the tools. For a PNG, toJPEG follows as the first action
        // without a place of its own.
        ActionChoices::setOrder(QList<DropAction>{DropAction::toWebP, DropAction::copyText});
        QCOMPARE(raws(Availability::actions(G::convert, files({"a.png"}), fake.oracle())).mid(0, 2),
                 QStringList({"toWebP", "toJPEG"}));
        QCOMPARE(raws(Availability::actions(G::tools, files({"a.png"}), fake.oracle())).first(), QStringLiteral("copyText"));
    }

    // The MIME database gives the kinds the rules need for ordinary files, whether or not they exist.
    void databaseTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("ext");
        QTest::newRow("jpeg") << "photo.jpeg" << "image/*" << "jpg";
        QTest::newRow("png") << "photo.png" << "image/*" << "png";
        QTest::newRow("heic") << "photo.heic" << "image/heif" << "heic";
        QTest::newRow("pdf") << "paper.pdf" << "application/pdf" << "pdf";
        // The extension is derived from the type, not from the file's name: clip.mov gives "qt",
        // as photo.jpeg gives "jpg".
        QTest::newRow("mov") << "clip.mov" << "video/quicktime" << "qt";
        QTest::newRow("mp4") << "clip.mp4" << "video/mp4" << "mp4";
        QTest::newRow("m4a") << "song.m4a" << "audio/mp4" << "m4a";
        QTest::newRow("wav") << "song.wav" << "audio/x-wav" << "wav";
        QTest::newRow("aiff") << "song.aiff" << "audio/x-aiff" << "aiff";
        QTest::newRow("flac") << "song.flac" << "audio/flac" << "flac";
    }
    void databaseTypes()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        // The folder does not exist, so there is no content to inspect and the type has to come
        // from the name.
        const std::optional<QMimeType> type = Availability::type(QStringLiteral("/nowhere/") + name);
        // Ends the test when there is no type, before the lines below dereference it.
        QVERIFY(type);
        QVERIFY2(Availability::conforms(*type, kind), qPrintable(type->name()));
        // The standard oracle works with type names where Availability::conforms() takes a
        // QMimeType; both must give the same answer.
        QCOMPARE(Availability::standard().conforms(type->name(), kind), true);
        QTEST(Availability::ext(*type).isEmpty() ? QString() : Availability::ext(*type), "ext");
    }
};

ONDREL_TEST(AvailabilityTest)
#include "tst_availability.moc"
