/*
 * Fills a private folder with the web pages, pictures and sample files the stages show, and tells
 * the stages their names and window places. The folders are made first, then each item is built in
 * memory and written through Take's private writer. A file that exists is kept, except a page
 * recognised as an earlier run's with another shortcut, which is written again. Failures are
 * gathered in one flag, so a file that can't be written doesn't hold back the ones after it.
 */
#include "demo/stagefolder.h"

#include "demo/logging.h"
#include "demo/take.h"
#include "platform/paths.h"
#include "ringview/wallpaper.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace StageFolder {

namespace {

const char *const pageStyle = R"(<style>body{font-family:DejaVu Sans,sans-serif;margin:2em;max-width:46em;line-height:1.5;color:#222}
h1{color:#3b2a6b}code{background:#eee;padding:0 .3em}</style>)";

struct PageText {
    const char *file;
    const char *title;
    const char *body;
};

// Pages on disk are compared with these texts and the style above. After a change to either, a
// page written before it no longer matches, counts as the user's own and is left as it is.
const PageText pageTexts[] = {
    {"home.html", "Ondrel \u2014 a ring of your apps",
     "<h1>Ondrel</h1><p>Hold a shortcut and a ring of your apps opens around the pointer. Move toward one and "
     "let go to switch to it.</p><p>Windows, files and desktops fan out around the ring, and files dropped "
     "on it are opened, moved or converted.</p>"},
    {"quickstart.html", "Quickstart \u2014 Ondrel",
     "<h1>Quickstart</h1><ol><li>Hold <code>{shortcut}</code>: the ring opens.</li><li>Move toward an app and "
     "let go.</li><li>Tap the shortcut to keep the ring open; click an app or press Esc.</li><li>Point at an "
     "app to see its windows, at a folder to see its newest files.</li></ol>"},
    {"lisbon.html", "Lisbon \u2014 Encyclopedia",
     "<h1>Lisbon</h1><p>Lisbon is the capital and largest city of Portugal, on the estuary of the Tagus. "
     "It is one of the oldest cities of Western Europe, built on seven hills above the river.</p>"
     "<p>Its trams climb the steep streets of Alfama, the old quarter that survived the earthquake of "
     "1755.</p>"},
};

// An existing file counts as success whatever it holds. The bytes are an argument, so the caller
// has built them even when they aren't needed.
bool writeIfMissing(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo::exists(path))
        return true;
    return Take::writePrivate(path, bytes);
}

const QByteArray shortcutSpot = "{shortcut}";

// The page's whole file, with the shortcut's name where the text names it.
QByteArray pageHtml(const PageText &page, const QString &shortcut)
{
    QByteArray body(page.body);
    // Escaping keeps a shortcut from being read as markup, and it means that a written name never
    // holds a "<", which isOurPage relies on. A page without the marker comes out unchanged.
    body.replace(shortcutSpot, shortcut.toHtmlEscaped().toUtf8());
    return QByteArray("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + page.title + "</title>" +
           pageStyle + "</head><body>" + body + "</body></html>\n";
}

// Whether `bytes` is the page as this program writes it, naming any shortcut: an earlier run's page, to be
// brought up to date, not one the user put in its place.
bool isOurPage(const PageText &page, const QByteArray &bytes)
{
    // Giving the marker as its own shortcut leaves it in the text, as it has no characters to
    // escape. The page can then be cut in two around it: for the quickstart page the first part
    // ends in "Hold <code>" and the second begins with "</code>: the ring opens."
    const QByteArray whole = pageHtml(page, QString::fromLatin1(shortcutSpot));
    const qsizetype spot = whole.indexOf(shortcutSpot);
    if (spot < 0)
        return bytes == whole;
    const QByteArray before = whole.left(spot);
    const QByteArray after = whole.mid(spot + shortcutSpot.size());
    // The length test keeps the two parts from overlapping: with parts of 600 and 300 bytes, a
    // file of 850 could start and end rightly and still not be the page.
    if (bytes.size() < before.size() + after.size() || !bytes.startsWith(before) || !bytes.endsWith(after))
        return false;
    const QByteArray name = bytes.mid(before.size(), bytes.size() - before.size() - after.size());
    // What stands between the parts must look like a shortcut's name: "Ctrl+Alt+Space" is 14 bytes
    // and passes. The limit counts escaped bytes, so "&" takes five. Markup or a line break there
    // means someone edited the page.
    return name.size() <= 64 && !name.contains('<') && !name.contains('\n');
}

// Writes the page when it is missing or is an earlier run's that reads otherwise (another shortcut).
bool writePage(const QString &path, const PageText &page, const QString &shortcut)
{
    const QByteArray html = pageHtml(page, shortcut);
    if (QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcDemo) << "cannot read" << path << file.errorString();
            return false;
        }
        // Anything much longer than the page is not ours.
        const QByteArray bytes = file.size() <= html.size() + 1024 ? file.readAll() : QByteArray();
        // A file too long to be read arrives here as empty bytes, which isOurPage turns down, so
        // it stays. A page that is up to date or the user's own is a success; only an earlier
        // run's page goes on to be written again.
        if (bytes == html || !isOurPage(page, bytes))
            return true;
    }
    return Take::writePrivate(path, html);
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// A holiday picture for the desktop: a sky, the sea and a sun, drawn.
QImage holidayPicture()
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    QPainter p(&image);
    // The gradient ends at 600, where the sea begins and fills the other 400 rows. The sun's lower
    // edge is at 470 + 110 = 580, just above the water.
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(0x2b, 0x6c, 0xb0));
    sky.setColorAt(1, QColor(0xf6, 0xc2, 0x8b));
    p.fillRect(0, 0, 1600, 600, sky);
    p.fillRect(0, 600, 1600, 400, QColor(0x1d, 0x4e, 0x7a));
    p.setBrush(QColor(0xff, 0xe0, 0x8a));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(1150, 470), 110, 110);
    return image;
}

QByteArray travelPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(QStringLiteral("Lisbon trip"));
    QTextDocument doc;
    doc.setHtml(QStringLiteral("<h1>Lisbon trip</h1><p>Flight TP 1347, seat 14A, boarding 08:35.</p>"
                               "<p>Hotel: Rua das Flores 12, three nights.</p>"));
    doc.print(&writer);
    return bytes;
}

} // namespace

QString defaultPath()
{
    return platform::paths::applicationSupport() + QStringLiteral("/demo");
}

QStringList desktopFiles()
{
    return {QStringLiteral("Wallpaper.jpg"), QStringLiteral("Old draft.txt")};
}

QList<Page> pages()
{
    // The names must be those in pageTexts, since the stages open them from the pages folder. The
    // put-away stage takes the second entry by its index, so a change of order changes the page it
    // shows.
    return {{QStringLiteral("home.html"), 0.5, 0.4, 0.46, 0.5},
            {QStringLiteral("quickstart.html"), 0.44, 0.1, 0.46, 0.5},
            {QStringLiteral("lisbon.html"), 0.52, 0.24, 0.44, 0.5}};
}

QString travelDocument()
{
    return QStringLiteral("Lisbon trip.pdf");
}

bool prepare(const QString &folder, QSize screen, const QString &shortcut)
{
    // The first folder that can't be made private ends the work, before anything is written.
    bool ok = Take::makePrivateFolder(folder) && Take::makePrivateFolder(folder + QStringLiteral("/pages")) &&
              Take::makePrivateFolder(folder + QStringLiteral("/files/Downloads"));
    if (!ok)
        return false;
    for (const PageText &page : pageTexts)
        ok &= writePage(folder + QStringLiteral("/pages/") + QLatin1String(page.file), page, shortcut);
    // A default-made QSize is invalid; the pictures are then sized for a 1920 by 1080 screen.
    const QSizeF size = screen.isValid() ? QSizeF(screen) : QSizeF(1920, 1080);
    const std::pair<const char *, bool> pictures[] = {
        {"ondrel-dark.jpg", true}, {"ondrel-light.jpg", false}, {"hills-night.jpg", true}, {"hills-day.jpg", false}};
    for (const auto &[name, dark] : pictures) {
        const QString path = folder + u'/' + QLatin1String(name);
        // Tested here and not through writeIfMissing, so that a picture already there isn't drawn
        // again. It also keeps the size it was first made for when the screen changes.
        if (!QFileInfo::exists(path))
            ok &= Take::writePrivate(path, jpeg(Wallpaper::picture(size / Wallpaper::scale, dark)));
    }
    ok &= writeIfMissing(folder + QStringLiteral("/files/Wallpaper.jpg"), jpeg(holidayPicture()));
    ok &= writeIfMissing(folder + QStringLiteral("/files/Old draft.txt"),
                         "Ideas for the talk\n\n- open with the ring\n- show the windows\n- too long, cut\n");
    ok &= writeIfMissing(folder + QStringLiteral("/files/Downloads/Release notes.txt"),
                         "Release notes\n\nThe ring opens faster and remembers the last Desktop.\n");
    ok &= writeIfMissing(folder + QStringLiteral("/files/Downloads/") + travelDocument(), travelPdf());
    if (!ok)
        qCWarning(lcDemo) << "the staging folder" << folder << "could not be filled";
    return ok;
}

} // namespace StageFolder
