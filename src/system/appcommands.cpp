/*
 * Reads the File menu of another app through the accessibility interface, picks the commands that
 * open something new and turns them into ring menu items. Reading goes from the application to its
 * menu bar, then to the File menu and its items, all through one Reader that stops asking after a
 * failure. A chosen item activates the app, and press then waits until that app is in front before
 * it triggers the element. Services for pressing are passed in as functions, so the waiting logic
 * does not depend on the platform.
 */
#include "system/appcommands.h"

#include "platform/registry.h"
#include "platform/workspace.h"
#include "ring/appsource.h"
#include "system/logging.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>

namespace AppCommands {

using platform::Accessibility;
using Element = Accessibility::Element;
using Role = Accessibility::Role;

namespace {

// Requests to one app; after the first that fails every further one fails at once, so an app that does not
// answer costs one time limit, not one per item.
class Reader final {
public:
    explicit Reader(Accessibility &accessibility) : m_a(accessibility) {}

    std::optional<QList<Element>> children(const Element &e)
    {
        return guard([&] { return m_a.children(e); });
    }
    std::optional<QString> name(const Element &e)
    {
        return guard([&] { return m_a.name(e); });
    }
    std::optional<Role> role(const Element &e)
    {
        return guard([&] { return m_a.role(e); });
    }
    std::optional<QString> keyBinding(const Element &e)
    {
        return guard([&] { return m_a.keyBinding(e); });
    }
    bool failed() const { return m_failed; }

    // The items of a menu: a menu's own children, or the children of the one menu under a menu item (the
    // two ways toolkits nest them). Empty for an item without a submenu.
    QList<Element> menuItems(const Element &e)
    {
        // A failed role request compares unequal to Menu, and the failure makes the later requests
        // return nothing, so the result is then an empty list.
        const std::optional<Role> own = role(e);
        const QList<Element> kids = children(e).value_or(QList<Element>{});
        if (own == Role::Menu)
            return kids;
        if (kids.size() == 1 && role(kids.first()) == Role::Menu)
            return children(kids.first()).value_or(QList<Element>{});
        return {};
    }

    // The first menu bar under the application, breadth first through its windows and their panels.
    std::optional<Element> menuBar(const Element &app)
    {
        // Two limits bound the search: at most 64 elements are taken from the queue, and elements
        // at depth 4 are tested but their children are not queued. The application itself has
        // depth 0 and is not tested.
        QList<std::pair<Element, int>> queue{{app, 0}};
        int visited = 0;
        while (!queue.isEmpty() && visited < 64 && !m_failed) {
            const auto [element, depth] = queue.takeFirst();
            ++visited;
            if (depth > 0 && role(element) == Role::MenuBar)
                return element;
            if (depth >= 4)
                continue;
            for (const Element &child : children(element).value_or(QList<Element>{}))
                queue.push_back({child, depth + 1});
        }
        return std::nullopt;
    }

    // At depth 0 the submenu is read as well; its entries are taken at depth 1 with onlyNew false,
    // so every entry with a name is kept and nesting ends there. An item without a title, such as
    // a separator, gives nothing.
    std::optional<AppCommand> command(const Element &item, int depth, bool onlyNew)
    {
        const std::optional<QString> title = name(item);
        if (!title || title->isEmpty())
            return std::nullopt;
        const bool commandN = isCtrlN(keyBinding(item).value_or(QString()));
        // The space after "New" keeps out titles such as "Newsletter", while a title of just "New"
        // is allowed. Ctrl+N lets an item through whatever its title, which also covers apps in
        // other languages.
        if (onlyNew && !title->startsWith(QStringLiteral("New ")) && *title != QStringLiteral("New") && !commandN)
            return std::nullopt;
        AppCommand result{*title, item, {}, commandN};
        if (depth == 0)
            for (const Element &child : menuItems(item))
                if (std::optional<AppCommand> c = command(child, 1, false))
                    result.children << *c;
        return result;
    }

private:
    template <class Request>
    auto guard(const Request &request) -> decltype(request())
    {
        // Only a missing value counts as a failure. An empty list or an empty string is a proper
        // answer and leaves the reader usable.
        if (m_failed)
            return std::nullopt;
        auto value = request();
        if (!value)
            m_failed = true;
        return value;
    }

    Accessibility &m_a;
    bool m_failed = false;
};

} // namespace

QStringList newWords()
{
    return {QStringLiteral("Window"), QStringLiteral("Tab"), QStringLiteral("Incognito"), QStringLiteral("Private")};
}

bool isCtrlN(const QString &keyBinding)
{
    const QString k = keyBinding.trimmed();
    // Qt writes "Ctrl+N"; GTK writes "<Control>n" or "<Primary>n".
    static const QRegularExpression qtStyle(QStringLiteral("^ctrl\\+n$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression gtkStyle(QStringLiteral("^<(control|ctrl|primary)>n$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Both patterns are anchored at each end, so further modifiers don't match: "Ctrl+Shift+N" and
    // "<Control><Shift>n" give false.
    return qtStyle.match(k).hasMatch() || gtkStyle.match(k).hasMatch();
}

bool isFileTitle(const QString &title)
{
    QString t = title;
    // The markers must go before the parentheses are looked at, since the pattern there allows one
    // character between them: "ファイル(&F)" becomes "ファイル(F)" and then "ファイル".
    t.remove(u'&').remove(u'_');
    // "ファイル(F)": a mnemonic in parentheses after the title.
    static const QRegularExpression mnemonic(QStringLiteral("\\s*\\(.\\)$"));
    t.remove(mnemonic);
    t = t.trimmed();
    static const QStringList names{
        QStringLiteral("File"),     QStringLiteral("Datei"),   QStringLiteral("Fichier"), QStringLiteral("Archivo"),
        QStringLiteral("Arquivo"),  QStringLiteral("Ficheiro"), QStringLiteral("Bestand"), QStringLiteral("Arkiv"),
        QStringLiteral("Fil"),      QStringLiteral("Tiedosto"), QStringLiteral("Plik"),    QStringLiteral("Soubor"),
        QStringLiteral("Súbor"),    QStringLiteral("Dosya"),    QStringLiteral("Fájl"),    QStringLiteral("Fitxer"),
        QStringLiteral("Файл"),     QStringLiteral("Αρχείο"),   QStringLiteral("ファイル"), QStringLiteral("文件"),
        QStringLiteral("檔案"),     QStringLiteral("파일"),     QStringLiteral("Tệp"),     QStringLiteral("ملف"),
        QStringLiteral("קובץ")};
    for (const QString &name : names)
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<AppCommand> newCommands(qint32 pid)
{
    auto *accessibility = platform::serviceIfInstalled<Accessibility>();
    return accessibility ? newCommands(pid, *accessibility) : QList<AppCommand>{};
}

QList<AppCommand> newCommands(qint32 pid, Accessibility &accessibility)
{
    const std::optional<Element> app = accessibility.application(pid);
    if (!app)
        return {};
    Reader reader(accessibility);
    const std::optional<Element> bar = reader.menuBar(*app);
    if (!bar)
        return {};
    const QList<Element> menus = reader.children(*bar).value_or(QList<Element>{});
    if (menus.isEmpty())
        return {};
    // The first menu is the fallback when no title is recognised. The search stops at the first
    // match, so of two matching menus the leftmost in the list wins.
    Element file = menus.first();
    for (const Element &menu : menus)
        if (isFileTitle(reader.name(menu).value_or(QString()))) {
            file = menu;
            break;
        }
    QList<AppCommand> commands;
    for (const Element &item : reader.menuItems(file))
        if (std::optional<AppCommand> c = reader.command(item, 0, true))
            commands << *c;
    // A failure part of the way through is only logged; the commands read before it are still used
    // below.
    if (reader.failed())
        qCInfo(lcSystem) << "app commands: the menus of process" << pid << "could not be read in full";

    // A single match drops all the commands without one of the words: "New Window" and "New
    // Folder" leave just "New Window". Only the command's own title is tested, not those of its
    // children.
    QList<AppCommand> opening;
    const QStringList words = newWords();
    for (const AppCommand &c : std::as_const(commands))
        if (std::any_of(words.cbegin(), words.cend(), [&](const QString &w) { return c.title.contains(w, Qt::CaseInsensitive); }))
            opening << c;
    if (!opening.isEmpty())
        return opening;
    // Reached when no title had one of the words. "New Document" on Ctrl+N is then kept and "New
    // Folder" without it is dropped; with no such binding the result is empty.
    QList<AppCommand> ctrlN;
    for (const AppCommand &c : std::as_const(commands))
        if (c.isCommandN)
            ctrlN << c;
    return ctrlN;
}

PressServices standardPressServices()
{
    PressServices s;
    // The workspace is looked up on every call. Without one, or with no frontmost app, the answer
    // is false, so press goes on waiting until its tries run out.
    s.isFrontmost = [](const platform::RunningApp &app) {
        auto *workspace = platform::serviceIfInstalled<platform::Workspace>();
        const std::optional<platform::RunningApp> front = workspace ? workspace->frontmostApplication() : std::nullopt;
        return front && front->pid == app.pid;
    };
    s.isSelfFrontmost = [] {
        auto *workspace = platform::serviceIfInstalled<platform::Workspace>();
        const std::optional<platform::RunningApp> front = workspace ? workspace->frontmostApplication() : std::nullopt;
        return front && workspace && front->pid == workspace->ownPid();
    };
    // The application object is the timer's context, so a pending try is dropped once that object
    // is destroyed.
    s.schedule = [](int ms, std::function<void()> then) { QTimer::singleShot(ms, QCoreApplication::instance(), std::move(then)); };
    s.press = [](const Element &element) {
        auto *accessibility = platform::serviceIfInstalled<Accessibility>();
        if (!accessibility || !accessibility->press(element))
            qCInfo(lcSystem) << "app commands: pressing" << element.path << "failed";
    };
    return s;
}

void press(const Element &element, const platform::RunningApp &app, int tries, const PressServices &services)
{
    // With 40 tries and 50 ms between them, the first check is immediate and the unconditional
    // press comes after about 2000 ms. Zero or fewer tries press at once without asking who is in
    // front.
    if (tries <= 0 || (services.isFrontmost(app) && !services.isSelfFrontmost())) {
        services.press(element);
        return;
    }
    // The lambda holds copies because it runs after this call has returned. Each try is started by
    // the scheduler, so the event loop keeps running in between.
    services.schedule(pressRetryMs, [element, app, tries, services] { press(element, app, tries - 1, services); });
}

MenuItem menuItem(const AppCommand &command, const platform::RunningApp &app)
{
    // A command with children becomes a submenu, and its own element is then not pressed.
    if (!command.children.isEmpty()) {
        QList<MenuItem> children;
        for (const AppCommand &child : command.children)
            children << menuItem(child, app);
        return MenuItem::submenu(command.title, children);
    }
    // Copied out so that the action, which runs when the user chooses the item, does not refer to
    // a command list that may be gone.
    const Element element = command.element;
    return MenuItem::command(command.title, [element, app] {
        // Activation comes first because press waits for this app to reach the front; without it
        // the wait would usually last for all the tries.
        AppSource::activate(app);
        press(element, app, pressTries, standardPressServices());
    });
}

} // namespace AppCommands
