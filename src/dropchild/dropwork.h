#pragma once

#include "drop/childexecutable.h"
#include "drop/dropaction.h"
#include "drop/outcome.h"

#include <QHash>

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>

// Inside the drop-action child: the work of one drop. The action is routed to the worker of its family; the
// dropped files are gone through in one of three ways; outputs are named by DropNaming; the result is an
// outcome of saved and failed files. Runs synchronously on the child's main thread.
namespace DropWork {

// How the dropped files are gone through.
enum class Mode {
    each,     // one by one, reporting the share of the whole drop done (as far as the worker tells)
    together, // all files into one output
    none,     // not run here: an editor window or a sharing service does it
};

// One file's work: the file and its own progress (0 to 1); the outputs made, in order, empty when the file
// failed. May throw FormatPack::Failure, which ends the whole drop.
using Worker = std::function<QStringList(const QString &file, const std::function<void(double)> &progress)>;
// All files into one output: the output, or none.
using AllWorker = std::function<std::optional<QString>(const QStringList &files)>;

// The text found in one file, with its own progress (0 to 1); none when it has none.
using TextReader = std::function<std::optional<QString>(const QString &file, const std::function<void(double)> &progress)>;

// How an action goes through the files. The files already in its format are left alone before it starts
// (Availability::already, from the action's row).
struct Route {
    Mode mode = Mode::none;
    Worker worker;       // each
    AllWorker together;  // together
    TextReader text;     // copying text (each): no outputs, the texts joined by a blank line
    // Told every file the worker will be given, in order, before the first (each): work done for all files at
    // once (one run of the office suite for the drop) is planned here.
    std::function<void(const QStringList &files)> begin;
    // How long the work in this process on one file may take (platform/workbudget.h); waits on the office
    // suite and the converter pack, which keep their own limits, do not count.
    std::chrono::milliseconds budget = std::chrono::minutes(20);
};

// One family of workers: every action it runs, registered by the action's id beside its worker, with the
// maker of its route and the budget of its work on one file. Each drop-action child links the families of its
// own back ends (dropchild/workers.h); the ring's table says which child runs an action (drop/actiontable.h).
class Family final {
public:
    // The route of the action given where outputs go (`into`, else beside each file).
    using Maker = std::function<Route(const std::optional<QString> &into)>;

    // Whether the work may draw text or PDF pages, which needs a Qt application with fonts (a QGuiApplication
    // off screen); work that reads, writes and turns pixels alone has a QCoreApplication.
    enum class Drawing { may, none };

    explicit Family(ChildExecutable::Kind child) : m_child(child) {}
    // Registers workers whose work on one file may take `budget` each.
    Family &add(std::chrono::milliseconds budget, std::initializer_list<std::pair<DropAction, Maker>> workers,
                Drawing drawing = Drawing::may);

    // The child that links this family.
    ChildExecutable::Kind child() const { return m_child; }
    // The action's route with its budget; none for an action this family does not run.
    std::optional<Route> route(DropAction action, const std::optional<QString> &into) const;
    bool runs(DropAction action) const { return m_workers.contains(action); }
    bool draws(DropAction action) const;

private:
    struct Worker {
        Maker maker;
        std::chrono::milliseconds budget;
        Drawing drawing;
    };
    ChildExecutable::Kind m_child;
    QHash<DropAction, Worker> m_workers;
};
// The families this process runs: set once at the start, before any work.
void serve(const QList<const Family *> &families);
// Whether the action's work in this process may draw (Family::Drawing); false for one it does not run.
bool draws(DropAction action);

// The route of an action, with `into` for the outputs; an action of a family this process does not run has
// none (logged).
Route route(DropAction action, const std::optional<QString> &into);

struct Performed {
    DropActionOutcome outcome;
    std::optional<QString> problem; // the converter pack's sentence when the work stopped on it
};

// The drop as it goes, for a watcher on another thread: what is done, the file in work and the files still
// to come.
class Ledger final {
public:
    struct State {
        Mode mode = Mode::none;
        DropActionOutcome outcome; // so far; texts are gathered in `texts` until the end
        QStringList texts;
        std::optional<QString> current;
        QStringList rest; // after the current file
        int done = 0;     // files finished
        int total = 0;    // files to work on
        std::chrono::milliseconds budget{0};
    };
    State state() const;
    void update(const std::function<void(State &)> &change);

private:
    mutable std::mutex m_lock;
    State m_state;
};

// Does the action's work on the files. The results folder, when given, is made first; when it cannot be,
// every file fails. Only regular files (and folders, which zipping takes) are read: a FIFO, socket or device
// fails at once. Each file's work runs under the route's budget. A converter-pack failure stops the drop: the outputs already made stay saved, the file
// in work and those after it fail, and a problem of the pack comes with its sentence.
// `progress` hears the share of the whole drop done, from every action that goes through files one by one:
// after each file, and within a file as far as its worker tells.
// `ledger`, when given, follows the work as it goes.
Performed perform(DropAction action, const QStringList &files, const std::optional<QString> &into,
                  const std::function<void(double)> &progress = {}, Ledger *ledger = nullptr);

// The converter process running now, if any (the child's stop kills it).
std::optional<qint64> runningConverter();

} // namespace DropWork
