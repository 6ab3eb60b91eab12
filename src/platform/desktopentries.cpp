/*
 * Reads desktop entries and finds the app that belongs to an ID, a window or a MIME type. parse()
 * turns an entry's text into a DesktopEntry, and expandExec() turns its Exec line into an argument
 * vector. Folder changes only set m_dirty; the next query that goes through ensureScanned()
 * rebuilds the list and its maps together, because the maps hold positions in that list. Parsed
 * files are cached by modification time, and MIME answers by a stamp of everything they depend on.
 */
#include "platform/desktopentries.h"

#include "platform/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocale>
#include <QStandardPaths>

namespace platform {

namespace desktopentry {

namespace {

// Undoes the escapes of a string value (\s \n \t \r \\); other escapes stay for the Exec rules.
QString unescape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[i + 1];
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default:
            // Both characters stay, so a \" in an Exec line still reaches expandExec() as an
            // escaped quote.
            out += c;
            out += next;
            break;
        }
        ++i;
    }
    return out;
}

// Splits at semicolons, drops empty items and keeps an escaped semicolon as text: "a;b;;c\;d;"
// gives "a", "b" and "c;d". It needs the raw value, before any unescaping.
QStringList splitList(const QString &value)
{
    QStringList items;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size() && value[i + 1] == QLatin1Char(';')) {
            current += QLatin1Char(';');
            ++i;
        } else if (value[i] == QLatin1Char(';')) {
            if (!current.isEmpty())
                items << current;
            current.clear();
        } else {
            current += value[i];
        }
    }
    if (!current.isEmpty())
        items << current;
    return items;
}

// The locale keys to try for a localised value, best first: lang_COUNTRY@MODIFIER, lang_COUNTRY,
// lang@MODIFIER, lang.
QStringList localeKeys(const QString &localeName)
{
    // An empty name means the program's own locale. "sr_RS@latin" gives "sr_RS@latin", "sr_RS",
    // "sr@latin" and "sr"; plain "de" gives only "de".
    QString name = localeName.isEmpty() ? QLocale().name() : localeName;
    name = name.section(QLatin1Char('.'), 0, 0); // drop an encoding
    QString modifier;
    if (name.contains(QLatin1Char('@'))) {
        modifier = name.section(QLatin1Char('@'), 1);
        name = name.section(QLatin1Char('@'), 0, 0);
    }
    const QString lang = name.section(QLatin1Char('_'), 0, 0);
    QStringList keys;
    if (!modifier.isEmpty() && name != lang)
        keys << name + QLatin1Char('@') + modifier;
    if (name != lang)
        keys << name;
    if (!modifier.isEmpty())
        keys << lang + QLatin1Char('@') + modifier;
    keys << lang;
    return keys;
}

QString programName(const QString &program)
{
    return QFileInfo(program).fileName();
}

} // namespace

std::optional<DesktopEntry> parse(const QByteArray &text, const QString &localeName)
{
    QHash<QString, QString> values;
    bool inGroup = false;
    bool sawGroup = false;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Any other header ends the main group, so the Name and Exec of a "[Desktop Action …]"
        // group cannot replace the app's own.
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        // Skips lines without an equals sign and lines with nothing before it.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!values.contains(key)) // the first of a repeated key counts
            values.insert(key, line.mid(equals + 1).trimmed());
    }
    // A missing Type reads as empty text and is refused like a link or a folder entry.
    if (!sawGroup || values.value(QStringLiteral("Type")) != QLatin1String("Application"))
        return std::nullopt;

    // For "de_AT" this tries Name[de_AT], then Name[de], then plain Name. A key that is present
    // wins even if its value is empty.
    const auto localized = [&](const QString &key) {
        for (const QString &locale : localeKeys(localeName)) {
            const QString localizedKey = key + QLatin1Char('[') + locale + QLatin1Char(']');
            if (values.contains(localizedKey))
                return unescape(values.value(localizedKey));
        }
        return unescape(values.value(key));
    };
    DesktopEntry entry;
    entry.name = localized(QStringLiteral("Name"));
    entry.exec = unescape(values.value(QStringLiteral("Exec")));
    entry.tryExec = unescape(values.value(QStringLiteral("TryExec")));
    entry.iconName = localized(QStringLiteral("Icon"));
    entry.startupWMClass = unescape(values.value(QStringLiteral("StartupWMClass")));
    entry.mimeTypes = splitList(values.value(QStringLiteral("MimeType")));
    entry.noDisplay = values.value(QStringLiteral("NoDisplay")) == QLatin1String("true");
    entry.hidden = values.value(QStringLiteral("Hidden")) == QLatin1String("true");
    entry.terminal = values.value(QStringLiteral("Terminal")) == QLatin1String("true");
    return entry;
}

std::optional<DesktopEntry> read(const QString &path)
{
    QFile file(path);
    // Entries are small; a file far larger than any entry is not one.
    if (file.size() > 1024 * 1024 || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<DesktopEntry> entry = parse(file.readAll());
    if (entry) {
        entry->path = path;
        // This ID knows only the file name: "kde/konsole.desktop" gives "konsole" here, whereas
        // idFor() gives "kde-konsole". scan() therefore replaces it.
        entry->id = QFileInfo(path).completeBaseName();
        if (entry->id.endsWith(QLatin1String(".desktop")))
            entry->id.chop(8);
    }
    return entry;
}

// Subfolders become part of the ID: "kde/konsole.desktop" below the applications folder gives
// "kde-konsole". The 8 is the length of ".desktop".
QString idFor(const QString &applicationsFolder, const QString &filePath)
{
    QString relative = QDir(applicationsFolder).relativeFilePath(filePath);
    if (relative.endsWith(QLatin1String(".desktop")))
        relative.chop(8);
    return relative.replace(QLatin1Char('/'), QLatin1Char('-'));
}

// Splits the Exec line into arguments in one pass and fills in its field codes, without a shell.
// No result means that the line cannot be run: an unknown code, a lone percent sign at the end, an
// open quote, a misplaced list code or an empty program name.
std::optional<QStringList> expandExec(const DesktopEntry &entry, const QList<QUrl> &targets)
{
    QStringList arguments;
    QString current;
    bool inArgument = false; // something (perhaps an empty quoted string) began an argument
    bool quoted = false;
    bool dropIfEmpty = false; // the argument so far came only from a field code that gave nothing

    // Ends the argument being built, and does nothing between repeated blanks. Without targets,
    // "app %f" gives only "app", but "app --file=%f" keeps "--file=" and "app \"\"" keeps its
    // empty argument.
    const auto finish = [&] {
        if (inArgument && !(dropIfEmpty && current.isEmpty()))
            arguments << current;
        current.clear();
        inArgument = false;
        dropIfEmpty = false;
    };
    // %f and %F want paths, %u and %U want URLs. An address that is not a local file has no path,
    // so it stays a URL even for %f.
    const auto targetText = [&](const QUrl &url, bool asFile) {
        return asFile && url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    };

    const QString exec = entry.exec;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Within quotes blanks do not split, and a backslash escapes only a quote, backtick,
        // dollar sign or backslash. Four backslashes in the file are two after parse() and one
        // here. Field codes other than %% stay as text.
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size()
                       && QStringView(u"\"`$\\").contains(exec[i + 1])) {
                current += exec[++i];
            } else if (c == QLatin1Char('%') && i + 1 < exec.size() && exec[i + 1] == QLatin1Char('%')) {
                current += QLatin1Char('%');
                ++i;
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            finish();
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            // Marks the argument as begun even if the quotes turn out to be empty.
            inArgument = true;
            dropIfEmpty = false;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            current += exec[++i]; // lenient: many entries escape a reserved character outside quotes
            inArgument = true;
            continue;
        }
        if (c != QLatin1Char('%')) {
            current += c;
            inArgument = true;
            dropIfEmpty = false;
            continue;
        }
        if (i + 1 == exec.size())
            return std::nullopt;
        const QChar code = exec[++i];
        // True when the code is a whole argument: nothing was gathered before it, and a blank or
        // the end follows.
        const bool standalone = !inArgument
            && (i + 1 == exec.size() || exec[i + 1] == QLatin1Char(' ') || exec[i + 1] == QLatin1Char('\t'));
        switch (code.unicode()) {
        case '%':
            current += QLatin1Char('%');
            inArgument = true;
            break;
        case 'f':
        case 'u':
            // These codes take one target; any further ones are left out of the command line.
            if (!targets.isEmpty())
                current += targetText(targets.first(), code == QLatin1Char('f'));
            // Only a code that begins the argument may make it vanish; with text before it, the
            // argument stays.
            if (!inArgument)
                dropIfEmpty = true;
            inArgument = true;
            break;
        case 'F':
        case 'U':
            if (!standalone)
                return std::nullopt; // a list of targets cannot be part of a larger argument
            // Each target is an argument of its own and bypasses current, so no targets add
            // nothing and blanks within a path do not split it.
            for (const QUrl &url : targets)
                arguments << targetText(url, code == QLatin1Char('F'));
            break;
        case 'i':
            // The option and the icon name are two separate arguments, and both are left out when
            // the entry has no icon.
            if (standalone && !entry.iconName.isEmpty())
                arguments << QStringLiteral("--icon") << entry.iconName;
            break;
        case 'c':
            current += entry.name;
            inArgument = true;
            break;
        case 'k':
            current += entry.path;
            inArgument = true;
            break;
        case 'd': case 'D': case 'n': case 'N': case 'v': case 'm':
            break; // deprecated, removed
        default:
            return std::nullopt;
        }
    }
    if (quoted)
        return std::nullopt;
    finish();
    // The first argument is the program, so without it there is nothing to start.
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return std::nullopt;
    return arguments;
}

} // namespace desktopentry

namespace {

// The order is the precedence: scan() keeps the first entry with an ID, so one in the data home
// replaces its namesake in the later folders. Removing duplicates keeps the first occurrence and
// therefore this order.
QStringList xdgApplicationFolders()
{
    QStringList folders{paths::dataHome() + QStringLiteral("/applications")};
    for (const QString &dir : paths::dataDirs())
        folders << dir + QStringLiteral("/applications");
    folders.removeDuplicates();
    return folders;
}

// Also in order of precedence: findHandler() stops at the first file that names an installed app.
QStringList mimeappsFiles(const QStringList &applicationFolders)
{
    QStringList files{paths::configHome() + QStringLiteral("/mimeapps.list")};
    for (const QString &dir : paths::configDirs())
        files << dir + QStringLiteral("/mimeapps.list");
    for (const QString &folder : applicationFolders)
        files << folder + QStringLiteral("/mimeapps.list");
    return files;
}

qint64 modifiedMs(const QString &path)
{
    return QFileInfo(path).lastModified().toMSecsSinceEpoch();
}

} // namespace

DesktopEntryIndex::DesktopEntryIndex(QStringList folders)
    : m_folders(folders.isEmpty() ? xdgApplicationFolders() : std::move(folders))
{
    m_watcher = std::make_unique<QFileSystemWatcher>();
    // The watcher only marks the index as stale, so a burst of changes, as when a package is
    // installed, costs one scan at the next query.
    connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, [this] { invalidate(); });
    connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, this, [this] { invalidate(); });
}

DesktopEntryIndex::~DesktopEntryIndex() = default;

void DesktopEntryIndex::invalidate()
{
    m_dirty = true;
}

void DesktopEntryIndex::ensureScanned()
{
    if (m_dirty)
        scan();
}

void DesktopEntryIndex::scan()
{
    // at() trusts m_byPath once this flag is down, so the maps must be emptied before the loop
    // below calls it.
    m_dirty = false;
    // The count is part of the stamp in defaultHandler(), so each scan outdates the cached
    // handlers.
    ++m_scans;
    m_entries.clear();
    m_byId.clear();
    m_byPath.clear();
    m_byWmClass.clear();
    m_byLowerId.clear();
    m_byProgram.clear();

    QStringList watched;
    for (const QString &folder : m_folders) {
        if (!QFileInfo(folder).isDir())
            continue;
        watched << folder;
        QStringList files;
        QDirIterator it(folder, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The watcher does not look into subfolders by itself, so each one is added.
            if (it.fileInfo().isDir())
                watched << path;
            else if (path.endsWith(QLatin1String(".desktop")))
                files << path;
        }
        // Directory order is arbitrary. Sorting makes it predictable which entry wins when two
        // share a window class or program.
        files.sort();
        for (const QString &path : files) {
            const QString id = desktopentry::idFor(folder, path);
            if (m_byId.contains(id))
                continue; // an earlier folder has this ID
            std::optional<DesktopEntry> entry = at(path);
            if (!entry)
                continue;
            entry->id = id;
            // The maps store positions, not pointers, because push_back() may move the entries.
            const qsizetype index = qsizetype(m_entries.size());
            m_entries.push_back(std::move(*entry));
            const DesktopEntry &stored = m_entries.back();
            m_byId.insert(id, index);
            m_byPath.insert(path, index);
            // A hidden entry keeps its ID, which masks an entry of the same ID in a later folder,
            // but no window can match it.
            if (stored.hidden)
                continue;
            if (!stored.startupWMClass.isEmpty() && !m_byWmClass.contains(stored.startupWMClass))
                m_byWmClass.insert(stored.startupWMClass, index);
            const QString lower = id.toLower();
            if (!m_byLowerId.contains(lower))
                m_byLowerId.insert(lower, index);
            // "org.gnome.Nautilus" is found as "org.gnome.nautilus" and as "nautilus", since many
            // windows give only the short name. The first entry to take a name keeps it.
            const QString last = lower.section(QLatin1Char('.'), -1);
            if (!m_byLowerId.contains(last))
                m_byLowerId.insert(last, index);
            // "Exec=/usr/bin/foo %U" is indexed as "foo". A line that cannot be expanded gives an
            // empty name, which is skipped.
            for (const QString &program : {stored.tryExec, desktopentry::expandExec(stored).value_or(QStringList{}).value(0)}) {
                const QString name = desktopentry::programName(program).toLower();
                if (!name.isEmpty() && !m_byProgram.contains(name))
                    m_byProgram.insert(name, index);
            }
        }
    }
    // The watched folders are replaced as a whole, so folders that are gone drop out. Qt warns
    // about empty lists, hence the two tests.
    const QStringList current = m_watcher->directories();
    if (!current.isEmpty())
        m_watcher->removePaths(current);
    if (!watched.isEmpty())
        m_watcher->addPaths(watched);
}

// The reference is to the index's own list, which the next scan empties: use it before making
// another query.
const std::vector<DesktopEntry> &DesktopEntryIndex::all()
{
    ensureScanned();
    return m_entries;
}

std::vector<DesktopEntry> DesktopEntryIndex::shown()
{
    std::vector<DesktopEntry> list;
    for (const DesktopEntry &entry : all())
        if (!entry.hidden && !entry.noDisplay)
            list.push_back(entry);
    return list;
}

// The ID has no ".desktop" and its case counts. A hidden entry is reported as absent, although it
// still occupies the ID.
std::optional<DesktopEntry> DesktopEntryIndex::byId(const QString &id)
{
    ensureScanned();
    const qsizetype index = m_byId.value(id, -1);
    if (index < 0 || m_entries[size_t(index)].hidden)
        return std::nullopt;
    return m_entries[size_t(index)];
}

// Unlike byId() this also returns hidden entries and files outside the indexed folders. It starts
// no scan: with a stale index it goes to the file cache, which is also how scan() gets its
// entries.
std::optional<DesktopEntry> DesktopEntryIndex::at(const QString &path)
{
    if (!m_dirty) {
        const qsizetype index = m_byPath.value(path, -1);
        if (index >= 0)
            return m_entries[size_t(index)];
    }
    const qint64 modified = modifiedMs(path);
    // Files that could not be parsed are remembered too, so they are not read again until their
    // modification time changes.
    auto found = m_files.constFind(path);
    if (found != m_files.cend() && found->modified == modified)
        return found->entry;
    std::optional<DesktopEntry> entry = desktopentry::read(path);
    m_files.insert(path, {modified, entry});
    return entry;
}

std::optional<DesktopEntry> DesktopEntryIndex::match(const QString &className, const QString &instanceName,
                                                     const QString &executable)
{
    // The tests run from the surest to the weakest, and the first hit decides: the declared window
    // class with its exact case, then class and instance name as an ID in lower case, then the
    // program's file name.
    ensureScanned();
    qsizetype index = -1;
    if (!className.isEmpty())
        index = m_byWmClass.value(className, -1);
    if (index < 0 && !className.isEmpty())
        index = m_byLowerId.value(className.toLower(), -1);
    if (index < 0 && !instanceName.isEmpty())
        index = m_byLowerId.value(instanceName.toLower(), -1);
    if (index < 0 && !executable.isEmpty())
        index = m_byProgram.value(desktopentry::programName(executable).toLower(), -1);
    if (index < 0)
        return std::nullopt;
    return m_entries[size_t(index)];
}

std::optional<QString> DesktopEntryIndex::defaultHandler(const QString &mimeType)
{
    ensureScanned();
    // Asked on every opening of the ring: answered from a cache until the entries or a mimeapps.list change.
    const QStringList files = mimeappsFiles(m_folders);
    // After scan 3, with two files, the stamp has the form "3:time1:time2". It is built after
    // ensureScanned() because a scan changes the count.
    QString stamp = QString::number(m_scans);
    for (const QString &path : files)
        stamp += QLatin1Char(':') + QString::number(modifiedMs(path));
    auto cached = m_handlers.constFind(mimeType);
    if (cached != m_handlers.cend() && cached->first == stamp)
        return cached->second;
    const std::optional<QString> handler = findHandler(mimeType, files);
    // An answer of no handler is cached as well, so a type without an app does not cause a new
    // search each time.
    m_handlers.insert(mimeType, {stamp, handler});
    return handler;
}

std::optional<QString> DesktopEntryIndex::findHandler(const QString &mimeType, const QStringList &files)
{
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        bool inDefaults = false;
        for (const QByteArray &raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                inDefaults = line == QLatin1String("[Default Applications]");
                continue;
            }
            if (!inDefaults || line.section(QLatin1Char('='), 0, 0).trimmed() != mimeType)
                continue;
            // The IDs are in order of preference. For "a.desktop;b.desktop" with only b installed
            // the answer is "b"; if neither is, the search goes on to the later lines and files.
            for (QString id : line.section(QLatin1Char('='), 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                id = id.trimmed();
                if (id.endsWith(QLatin1String(".desktop")))
                    id.chop(8);
                if (byId(id))
                    return id;
            }
        }
    }
    // No choice recorded: the first shown entry that declares the type.
    for (const DesktopEntry &entry : m_entries)
        if (!entry.hidden && !entry.noDisplay && entry.mimeTypes.contains(mimeType))
            return entry.id;
    return std::nullopt;
}

} // namespace platform
