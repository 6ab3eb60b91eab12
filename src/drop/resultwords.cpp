/*
 * Chooses the text a result note shows for an action's outcome, and the files its Show button
 * reveals. report() tests the cases in a fixed order: copied text, every file skipped, nothing
 * saved, and last the counts of what was saved. The order matters, since the later cases rely on
 * the earlier ones having been ruled out. nothingSaved() and failureSentence() supply the reason
 * that fits the action.
 */
#include "drop/resultwords.h"

#include "ring/localization.h"

#include <QFileInfo>

namespace ResultWords {

namespace {

// The counts go into the %@ places of the sentences as text, so they are turned into strings
// first.
QString n(qsizetype value)
{
    return QString::number(value);
}

// The sentence that follows "Saved … of …" for the inputs that failed: the file's name for one, the count
// for several.
QString failureSentence(DropAction action, const QStringList &failed)
{
    // The caller makes sure that at least one input failed. A single "clip.mov" is named in the
    // sentence, while three failed inputs give "3 are too long for a GIF".
    const bool one = failed.size() == 1;
    const QString what = one ? QFileInfo(failed.first()).fileName() : n(failed.size());
    switch (action.value()) {
    case DropAction::cutOut:
        return one ? L(QStringLiteral("“%@” has no subject to cut out"), what) : L(QStringLiteral("%@ have no subject to cut out"), what);
    case DropAction::pdfSmaller:
    case DropAction::videoSmaller:
    case DropAction::audioSmaller:
        return one ? L(QStringLiteral("“%@” can’t get any smaller"), what) : L(QStringLiteral("%@ can’t get any smaller"), what);
    case DropAction::videoToGIF:
        return one ? L(QStringLiteral("“%@” is too long for a GIF"), what) : L(QStringLiteral("%@ are too long for a GIF"), what);
    default:
        return one ? L(QStringLiteral("“%@” couldn’t be converted"), what) : L(QStringLiteral("%@ couldn’t be converted"), what);
    }
}

// The message when nothing was saved.
QString nothingSaved(DropAction action, bool singular)
{
    // fromUtf8() is needed because some of these sentences hold curly apostrophes.
    auto pick = [singular](const char *one, const char *many) { return L(QString::fromUtf8(singular ? one : many)); };
    switch (action.value()) {
    case DropAction::cutOut: return pick("No subject found to cut out", "No subjects found to cut out");
    case DropAction::pdfSmaller: return pick("That PDF can’t get any smaller", "Those PDFs can’t get any smaller");
    case DropAction::pdfSplit: return pick("That has only one page", "Those have only one page");
    case DropAction::videoToGIF:
        return pick("That’s too long for a GIF (15 seconds at most)", "Those are too long for a GIF (15 seconds at most)");
    case DropAction::videoSmaller:
    case DropAction::audioSmaller: return pick("That can’t get any smaller", "Those can’t get any smaller");
    case DropAction::removeAudio: return pick("That has no audio to remove", "Those have no audio to remove");
    case DropAction::zip: return L(QStringLiteral("Couldn’t zip that"));
    default: return pick("Couldn’t convert that", "Couldn’t convert those");
    }
}

} // namespace

Report report(DropAction action, const DropActionOutcome &outcome, int dropped, const std::optional<QString> &into)
{
    const qsizetype saved = outcome.saved.size();
    const qsizetype failed = outcome.failed.size();
    if (action == DropAction::copyText) {
        // With 5 files dropped and 2 failed, the sentence says "from 3 of 5".
        if (outcome.copiedText)
            return {failed > 0 ? L(QStringLiteral("Copied the text from %@ of %@"), n(dropped - failed), n(dropped))
                               : L(QStringLiteral("Copied the text")),
                    {}};
        return {dropped == 1 ? L(QStringLiteral("No text found")) : L(QStringLiteral("No text found in them")), {}};
    }
    // Every file had the format already: nothing was needed, which is no failure.
    if (saved == 0 && failed == 0 && !outcome.skipped.isEmpty() && outcome.skipped.size() == dropped && !action.label().isEmpty())
        return {dropped == 1 ? L(QStringLiteral("That’s already %@"), action.label()) : L(QStringLiteral("Those are already %@"), action.label()), {}};
    // Skipped files do not count towards the plural: 3 dropped, 2 skipped and 1 failed still gives
    // "Couldn’t convert that".
    if (saved == 0)
        return {nothingSaved(action, failed < 2 && dropped - outcome.skipped.size() < 2), {}};
    const bool folder = into.has_value();
    QString message;
    // Without failures the outputs are counted, with failures the inputs. One PDF split into 4
    // files is "Saved 4 files", while 5 dropped files of which 2 failed are "Saved 3 of 5",
    // followed by the reason.
    if (failed == 0 && saved == 1)
        message = folder ? L(QStringLiteral("Saved 1 file to Ondrel")) : L(QStringLiteral("Saved 1 file next to the original"));
    else if (failed == 0)
        message = folder ? L(QStringLiteral("Saved %@ files to Ondrel"), n(saved))
                         : L(QStringLiteral("Saved %@ files next to the original"), n(saved));
    else
        message = (folder ? L(QStringLiteral("Saved %@ of %@ to Ondrel."), n(dropped - failed), n(dropped))
                          : L(QStringLiteral("Saved %@ of %@ next to the original."), n(dropped - failed), n(dropped)))
                  + QLatin1Char(' ') + failureSentence(action, outcome.failed);
    return {message, outcome.saved};
}

} // namespace ResultWords
