/*
 * Holds the fixed tables of staged apps and turns them into ring content. cast(), overflow() and
 * badges() each build their table on first use and hand out a reference to it. stage() walks
 * cast() in order, adds a ring slot per app and, for a running one, a window list with pictures
 * taken from page() or drawn as a sketch. It also rewrites a folder of sample files on disk, then
 * appends the Downloads and Trash slots. Staged::counts() and Staged::slotCounts() derive their
 * numbers from the finished result.
 */
#include "docs/stagedcast.h"

#include "docs/mockwindows.h"

#include "docs/docstexts.h"
#include "docs/logging.h"
#include "platform/paths.h"
#include "ring/brand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QUrl>

namespace DocsShots {

namespace {

// The entries need not exist on disk: StagedDesktop registers these same paths, and its icon
// lookup compares them as exact strings.
const QString applications = QStringLiteral("/usr/share/applications/");

// "mail" becomes /usr/share/applications/mail.desktop. StagedDesktop strips the folder and suffix
// again to get the id back.
QString entryPath(const char *id)
{
    return applications + QLatin1String(id) + QStringLiteral(".desktop");
}

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

// The last field of each window is the base name of a page picture; the sketch beside it is what
// stage() draws when that picture can't be loaded.
QList<StagedWindow> browserWindows()
{
    const QString encyclopedia = DocsTexts::encyclopedia();
    return {
        {homePageTitle(), Sketch::web(rgb(0.36, 0.37, 0.91), rgb(0.65, 0.55, 0.98)), false, QStringLiteral("ondrel")},
        {quickstartTitle(), Sketch::web(rgb(0.08, 0.58, 0.42), rgb(0.39, 0.9, 0.74)), false,
         QStringLiteral("ondrel-docs")},
        {city() + QStringLiteral(" - ") + encyclopedia, Sketch::web(rgb(0.18, 0.49, 0.88), rgb(0.5, 0.82, 1.0)), false,
         city().toLower()},
        {QStringLiteral("Dock (software) - ") + encyclopedia, Sketch::web(rgb(1.0, 0.54, 0.24), rgb(1.0, 0.8, 0.42)),
         false, QStringLiteral("dock")},
    };
}

// These windows have no page name, so stage() draws their sketch without looking for a file.
QList<StagedWindow> plain(Sketch::Kind kind, const QStringList &titles)
{
    QList<StagedWindow> windows;
    for (const QString &title : titles)
        windows.append({title, Sketch::of(kind), false, std::nullopt});
    return windows;
}

} // namespace

// Besides two window titles this also sets a page name: "Lisbon" in lower case makes page() look
// for lisbon-dark.jpg or lisbon-light.jpg. A new city needs pictures under its own name, or the
// sketch is shown.
QString city()
{
    return QStringLiteral("Lisbon");
}

// cast() stores this text when it is first called, so the title must not change afterwards if a
// window is to be found by it.
QString homePageTitle()
{
    return Brand::name() + QStringLiteral(" — ") + DocsTexts::taglinePhrase();
}

QString quickstartTitle()
{
    return QStringLiteral("Quickstart - ") + Brand::name();
}

// The desktop's counterparts of the apps a person keeps on a dock, in ring order. Slot i runs as pid
// 9001 + i when it runs at all; Calendar, Maps and Settings do not.
const QList<Member> &cast()
{
    // Built once, on the first call. Titles that come from DocsTexts and Brand are fixed at that
    // moment.
    static const QList<Member> members = [] {
        using K = Sketch::Kind;
        QList<StagedWindow> notes = plain(K::notes, {QStringLiteral("Launch checklist"), QStringLiteral("Reading list"),
                                                     QStringLiteral("Gift ideas")});
        // Index 2 is "Gift ideas", the one minimized window in the cast; the index must follow any
        // change to the list above.
        notes[2].minimized = true;
        const QString shell = QStringLiteral("ondrel — bash — 80×24");
        const QString server = QStringLiteral("ondrel-site — npm run dev");
        // Position and pid go together: Calendar in slot 4 isn't running, so 9005 is left unused
        // and Photos in slot 5 keeps 9006. An app with a pid but no windows, such as Files, counts
        // as running with an empty list, unlike one with no pid.
        return QList<Member>{
            {entryPath("files"), QStringLiteral("Files"), {QStringLiteral("system-file-manager")}, 9001, {}},
            {entryPath("web-browser"), QStringLiteral("Web Browser"), {QStringLiteral("web-browser")}, 9002,
             browserWindows()},
            {entryPath("mail"), QStringLiteral("Mail"),
             {QStringLiteral("internet-mail"), QStringLiteral("mail-unread")}, 9003,
             plain(K::mail, {QStringLiteral("Inbox – 3 unread"), QStringLiteral("Re: Beta feedback")})},
            {entryPath("notes"), QStringLiteral("Notes"),
             {QStringLiteral("accessories-notes"), QStringLiteral("x-office-document")}, 9004, notes},
            {entryPath("calendar"), QStringLiteral("Calendar"),
             {QStringLiteral("office-calendar"), QStringLiteral("x-office-calendar")}, std::nullopt, {}},
            {entryPath("photos"), QStringLiteral("Photos"),
             {QStringLiteral("multimedia-photo-viewer"), QStringLiteral("image-x-generic")}, 9006,
             plain(K::photos, {QStringLiteral("Library"), city(), QStringLiteral("Offsite 2026")})},
            {entryPath("music"), QStringLiteral("Music"),
             {QStringLiteral("multimedia-player"), QStringLiteral("audio-x-generic")}, 9007, {}},
            {entryPath("chat"), QStringLiteral("Chat"),
             {QStringLiteral("internet-chat"), QStringLiteral("user-available")}, 9008, {}},
            {entryPath("maps"), QStringLiteral("Maps"),
             {QStringLiteral("maps"), QStringLiteral("mark-location")}, std::nullopt, {}},
            {entryPath("terminal"), QStringLiteral("Terminal"), {QStringLiteral("utilities-terminal")}, 9010,
             plain(K::terminal, {shell, server})},
            {entryPath("text-editor"), QStringLiteral("Text Editor"), {QStringLiteral("accessories-text-editor")}, 9011,
             plain(K::code, {QStringLiteral("Release notes.txt"), QStringLiteral("Ideas.txt")})},
            {entryPath("settings"), QStringLiteral("Settings"), {QStringLiteral("preferences-system")}, std::nullopt, {}},
        };
    }();
    return members;
}

// stage() doesn't put these in the ring. StagedDesktop adds them to its installed entries so that
// their names and icons can be found.
const QList<Member> &overflow()
{
    static const QList<Member> members = [] {
        auto app = [](const char *id, const char *name, QStringList icons) {
            return Member{entryPath(id), QString::fromUtf8(name), std::move(icons), std::nullopt, {}};
        };
        return QList<Member>{
            app("document-viewer", "Document Viewer", {QStringLiteral("x-office-document"), QStringLiteral("text-x-preview")}),
            app("tasks", "Tasks", {QStringLiteral("task-due"), QStringLiteral("appointment-soon")}),
            app("video-calls", "Video Calls", {QStringLiteral("camera-video"), QStringLiteral("camera-web")}),
            app("podcasts", "Podcasts", {QStringLiteral("audio-headphones"), QStringLiteral("audio-x-generic")}),
            app("weather", "Weather", {QStringLiteral("weather-few-clouds"), QStringLiteral("weather-clear")}),
            app("whiteboard", "Whiteboard", {QStringLiteral("x-office-drawing"), QStringLiteral("applications-graphics")}),
            app("books", "Books", {QStringLiteral("accessories-dictionary"), QStringLiteral("x-office-document")}),
            app("stocks", "Stocks", {QStringLiteral("x-office-spreadsheet"), QStringLiteral("applications-office")}),
            app("clocks", "Clocks", {QStringLiteral("preferences-system-time"), QStringLiteral("appointment-soon")}),
        };
    }();
    return members;
}

// The keys repeat the `name` texts of cast() and have to change along with them. A badge doesn't
// depend on a pid: Settings has one though it isn't running.
const QHash<QString, QString> &badges()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("Mail"), QStringLiteral("3")},
        {QStringLiteral("Chat"), QStringLiteral("12")},
        {QStringLiteral("Settings"), QStringLiteral("1")},
    };
    return table;
}

QString pagesFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("staged-windows"));
}

// An absent file gives a null image silently, since the sketch replaces it; a file that exists but
// can't be decoded is logged as well.
QImage page(const QString &name, bool dark)
{
    const QString file = QDir(pagesFolder()).filePath(name + (dark ? QStringLiteral("-dark.jpg") : QStringLiteral("-light.jpg")));
    if (!QFile::exists(file))
        return {};
    QImageReader reader(file);
    QImage image = reader.read();
    if (image.isNull())
        qCWarning(lcDocs) << "page picture could not be read:" << file << reader.errorString();
    return image;
}

// A running app without windows has an entry of 0, while an app that isn't running has no entry:
// 9001 maps to 0, 9002 to 4, and 9005 is absent.
QHash<qint32, int> Staged::counts() const
{
    QHash<qint32, int> out;
    for (auto it = windows.cbegin(); it != windows.cend(); ++it)
        out.insert(it.key(), int(it.value().size()));
    return out;
}

// Returns one number per slot, in the order of `apps`, so the list can be matched to the ring by
// index. A pid without a window list counts as 0.
QList<int> Staged::slotCounts() const
{
    const QHash<qint32, int> all = counts();
    QList<int> out;
    for (const RingApp &app : apps) {
        const std::optional<qint32> pid = app.pid();
        out.append(pid ? all.value(*pid, 0) : 0);
    }
    return out;
}

Staged stage(bool dark)
{
    Staged staged;
    // Raised before each use, so the browser's windows get 5001 to 5004 and Mail's 5005 and 5006.
    // The cast is fixed, so a window has the same id in both appearances.
    quint32 windowID = 5000;
    for (const Member &member : cast()) {
        staged.apps.append(RingApp::staged(QUrl::fromLocalFile(member.path), member.pid));
        // The slot is already appended at this point, so an app that isn't running still takes its
        // place in the ring.
        if (!member.pid)
            continue;
        QList<WindowInfo> list;
        for (const StagedWindow &w : member.windows) {
            QImage picture = w.page ? page(*w.page, dark) : QImage();
            if (picture.isNull())
                picture = sketch(w.title, w.sketch, dark);
            ++windowID;
            staged.images.insert(windowID, picture);
            // The element names a window that does not exist; staged windows are drawn, never acted on.
            list.append(WindowInfo{w.title, w.minimized, windowID, windowID});
        }
        // Stored even when the list is empty, which is what gives Files its count of 0.
        staged.windows.insert(*member.pid, list);
    }

    // A fresh folder of empty sample files stands in for the Downloads folder's contents.
    const QString folder = QDir(platform::paths::privateTemp()).filePath(QStringLiteral("ondrel-docs-downloads"));
    // Clears leftovers of an earlier run. The path is the same for each call, so a new stage()
    // also replaces the files an earlier Staged refers to; keep nothing else in this folder.
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        qCWarning(lcDocs) << "sample downloads folder could not be made:" << folder;
    for (const char *name : {"Invoice 0142.pdf", "Boarding pass.pdf", "Flick demo.mov", "Release notes.md", "Pricing.csv",
                             "Icons.zip", "Lease.pdf", "Wallpaper.heic"}) {
        QFile file(QDir(folder).filePath(QString::fromUtf8(name)));
        // Opening for writing creates the file, and since nothing is written it stays at zero
        // bytes. A failure is logged and the staging goes on.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qCWarning(lcDocs) << "sample file could not be made:" << file.fileName();
    }
    staged.folder = folder;
    // Read before the slot is appended, so it is the index that slot is about to get: 12 after the
    // twelve apps of the cast.
    staged.downloadsIndex = int(staged.apps.size());
    // The slot carries the Downloads path itself; the sample contents travel separately in
    // `folder`.
    staged.apps.append(RingApp::folder(QUrl::fromLocalFile(platform::paths::downloads())));
    staged.apps.append(RingApp::trash());
    return staged;
}

} // namespace DocsShots
