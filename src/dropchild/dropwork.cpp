/*
 * Runs a drop's action over its files and collects what was saved, failed or skipped. perform()
 * sorts the files first, then follows the action's route: all together, one by one into joined
 * text, or one by one into outputs. On the way it records its position in an optional ledger,
 * whose lock gives a reader on another thread a consistent state. The route's budget is in force
 * around each call that does the work.
 */
#include "dropchild/dropwork.h"

#include "convert/formatpack.h"
#include "drop/availability.h"
#include "dropchild/failurereason.h"
#include "dropchild/logging.h"
#include "platform/workbudget.h"

#include <QDir>
#include <QFileInfo>

namespace DropWork {

std::optional<qint64> runningConverter()
{
    return FormatPack::running();
}

// Returns a copy taken under the lock, so the caller can examine it while the work moves on.
Ledger::State Ledger::state() const
{
    const std::lock_guard guard(m_lock);
    return m_state;
}

// The change runs with the lock held: fields set in one call appear together to state(), which
// waits meanwhile, so keep it short.
void Ledger::update(const std::function<void(State &)> &change)
{
    const std::lock_guard guard(m_lock);
    change(m_state);
}

namespace {

// A FIFO would block the first read for good, a device read endlessly: only regular files (and folders, which
// zipping takes) are inputs.
bool isReadableInput(const QString &file)
{
    const QFileInfo info(file);
    if (info.isFile() || info.isDir())
        return true;
    qCWarning(lcDropChild) << (info.exists() ? "not a regular file:" : "no such file:") << file;
    return false;
}

} // namespace

Performed perform(DropAction action, const QStringList &files, const std::optional<QString> &into,
                  const std::function<void(double)> &progress, Ledger *ledger)
{
    Performed result;
    DropActionOutcome &outcome = result.outcome;
    auto note = [ledger](const std::function<void(Ledger::State &)> &change) {
        if (ledger)
            ledger->update(change);
    };
    // Comes before the ledger is filled and before the empty check, so even a drop without files
    // creates the folder.
    if (into && !QDir().mkpath(*into)) {
        qCWarning(lcDropChild) << "the results folder cannot be made:" << *into;
        outcome.failed = files;
        return result;
    }
    if (files.isEmpty())
        return result;
    const Route route = DropWork::route(action, into);
    QStringList work;
    for (const QString &file : files) {
        if (!isReadableInput(file))
            outcome.failed << file;
        else if (Availability::already(action, file))
            outcome.skipped << file;
        else
            work << file;
    }
    // The total counts only files left to work on: of five with one missing and one skipped, it is
    // 3, and the outcome already holds the other two.
    note([&](Ledger::State &state) {
        state.mode = route.mode;
        state.outcome = outcome;
        state.rest = work;
        state.total = int(work.size());
        state.budget = route.budget;
    });

    switch (route.mode) {
    case Mode::none:
        return result;
    case Mode::together: {
        if (work.isEmpty())
            return result;
        // One call handles the whole list, so the first file stands as current for all of it.
        note([&](Ledger::State &state) {
            state.current = work.first();
            state.rest = work.mid(1);
        });
        const platform::workbudget::Scope budget(route.budget);
        try {
            FailureReason::clear();
            if (const std::optional<QString> made = route.together(work)) {
                outcome.saved << *made;
            } else {
                outcome.failed << work;
                outcome.why = FailureReason::last(work.first()).value_or(QString());
            }
        } catch (const FormatPack::Failure &failure) {
            outcome.failed << work;
            if (failure.problem())
                result.problem = failure.message();
        }
        return result;
    }
    case Mode::each:
        break;
    }
    if (route.text) {
        QStringList texts;
        for (qsizetype i = 0; i < work.size(); ++i) {
            const QString &file = work[i];
            note([&](Ledger::State &state) {
                state.current = file;
                state.rest = work.mid(i + 1);
            });
            std::optional<QString> found;
            {
                // The inner block ends each file's budget before the bookkeeping below, and the
                // next file starts with a new one.
                const platform::workbudget::Scope budget(route.budget);
                // A file's own fraction is scaled into its share of the drop: the second of four
                // files, half done, gives (1 + 0.5) / 4 = 0.375.
                found = route.text(file, [&](double p) {
                    if (progress)
                        progress((double(i) + std::clamp(p, 0.0, 1.0)) / double(work.size()));
                });
            }
            if (found && !found->isEmpty())
                texts << *found;
            else
                outcome.failed << file;
            if (progress)
                progress(double(i + 1) / double(work.size()));
            note([&](Ledger::State &state) {
                state.outcome.failed = outcome.failed;
                state.texts = texts;
                state.done = int(i + 1);
            });
        }
        if (!texts.isEmpty()) {
            outcome.text = texts.join(QStringLiteral("\n\n"));
            outcome.copiedText = true;
        }
        return result;
    }
    // Gets only the files that passed sorting, before the first worker runs, so a route can plan
    // one run for them all.
    if (route.begin)
        route.begin(work);
    // Every file reports how far it is, so a long one shows a percentage whatever its mode.
    const bool reporting = bool(progress);
    const qsizetype n = work.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString &file = work[i];
        note([&](Ledger::State &state) {
            state.current = file;
            state.rest = work.mid(i + 1);
        });
        try {
            // Cleared for each file, so that a reason left by an earlier one is not taken for this
            // one's.
            FailureReason::clear();
            const platform::workbudget::Scope budget(route.budget);
            const QStringList made = route.worker(file, [&](double p) {
                if (reporting)
                    progress((double(i) + std::clamp(p, 0.0, 1.0)) / double(n));
            });
            if (made.isEmpty()) {
                outcome.failed << file;
                // The first reason found is kept; a failure that left none lets a later file
                // supply it.
                if (outcome.why.isEmpty())
                    outcome.why = FailureReason::last(file).value_or(QString());
            } else {
                outcome.saved << made;
            }
        } catch (const FormatPack::Failure &failure) {
            // The drop ends here: what was made stays saved; this file and those after it fail.
            qCWarning(lcDropChild) << "the drop stopped at" << file << ":" << failure.message();
            // With four files and a throw at i = 1, three are added to the failed ones.
            outcome.failed << work.mid(i);
            if (failure.problem())
                result.problem = failure.message();
            return result;
        }
        note([&](Ledger::State &state) {
            state.outcome.saved = outcome.saved;
            state.outcome.failed = outcome.failed;
            state.done = int(i + 1);
        });
        if (reporting)
            progress(double(i + 1) / double(n));
    }
    return result;
}

} // namespace DropWork
