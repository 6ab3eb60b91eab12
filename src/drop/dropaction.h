#pragma once

#include "drop/outcome.h"
#include "ring/dropactiongroups.h"
#include "ring/settingsschema.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// One drop action: a conversion or a tool that the ring offers while files are dragged. A closed set of 71
// cases in catalogue order; the raw value is the case name, which the settings store and the children's
// command lines carry. What the ring knows of each is its row in drop/actiontable.h.
class DropAction final {
public:
    using Group = DropActionGroup;
    using Results = DropResults;
    using Outcome = DropActionOutcome;

    enum Case : quint8 {
        toJPEG, toPNG, toHEIC, toTIFF, toBMP, imageToGIF, toWebP, toAVIF, imagesToPDF, imageCompress,
        withoutLocation, cutOut, pagesToImages, pagesToJPEG, pdfSmaller, combinePDF, pdfSplit, pdfNoMetadata,
        toMP4, toMOV, videoToGIF, toWebM, toMKV, toAVI, toWMV, videoSmaller, removeAudio, videoNoMetadata,
        toM4A, toWAV, toAIFF, toFLAC, toMP3, toOGG, toOpus, toWMA, audioSmaller, normalize, toMono, toDOCX,
        toRTF, toODT, toHTML, toText, toMarkdown, toPDF, toPages, toEPUB, toKeynote, toPPTX, slidesToImages,
        slidesToVideo, toNumbers, toXLSX, toCSV, toTSV, toSRT, toVTT, markup, trim, split, speed, redact, crop,
        snapshot, videoRedact, copyText, zip, airDrop, mail, messages,
    };
    static constexpr int count = int(messages) + 1;

    enum class Family { image, pdf, video, audio, document, subtitles, slides, sheet, edit, text, archive,
                        airDrop, mail, messages };

    // Who does the work: a drop-action child (conversions and the other tools that make files), an editor
    // window in the editor child, or a sharing service the editor child hands the files to.
    enum class Kind { conversion, editor, share };

    static constexpr const char *resultsKey = Settings::dropResultsKey;
    static constexpr const char *folderOnRingKey = Settings::dropFolderOnRingKey;
    static constexpr const char *hiddenKey = "dropActionsHidden";
    static constexpr const char *orderKey = "dropActionsOrder";

    constexpr DropAction(Case value) : m_case(value) {}
    constexpr Case value() const { return m_case; }

    // Every action, in catalogue order.
    static QList<DropAction> allCases();
    // The action whose case name is exactly `raw` (case-sensitive, no trimming).
    static std::optional<DropAction> fromRaw(const QString &raw);

    QString rawValue() const;
    // Localised.
    QString title() const;
    // The badge text of a conversion ("JPEG"); empty for every tool.
    QString label() const;
    // The name of the symbol a tool's tile shows.
    QString symbol() const;
    Family family() const;
    Group group() const;
    Kind kind() const;
    // Localised: the sentence shown while the action runs.
    QString progress() const;

    // The actions that hand the files to a sharing service.
    bool isShare() const { return kind() == Kind::share; }
    // The actions the drop-action child does not run: the editors, Markup and the sharing actions.
    bool isWindowed() const { return kind() != Kind::conversion; }

    // The family's colour; the system's adaptive colours become a fixed light and a fixed dark shade.
    static QColor tint(Family family, bool dark);

    // The action's tile for the dark or light appearance, `pixels` square: a tinted glass plate with the
    // badge text (conversions) or the symbol (tools).
    QImage icon(bool dark, int pixels) const;
    // A group slot's tile for the dragged files, `pixels` square: the tools' wrench and screwdriver; for
    // conversions the files' one extension over an arrow, or two arrows when they have several or none.
    static QImage groupImage(Group group, bool dark, const QList<QUrl> &files, int pixels);
    // The same as an icon for the ring, drawn at 128 points for a 2x screen.
    static QIcon groupIcon(Group group, bool dark, const QList<QUrl> &files);

    // The switched-off actions ("dropActionsHidden", stored as sorted raw values; an entry that names no
    // action is skipped; anything but a list of texts reads as none).
    static QSet<DropAction> hidden();
    static void setHidden(const QSet<DropAction> &actions);
    // The user's order ("dropActionsOrder"); none when absent, empty or not a list of texts. Writing none
    // removes the key.
    static std::optional<QList<DropAction>> order();
    static void setOrder(const std::optional<QList<DropAction>> &actions);
    // `actions` without the hidden ones, the ones the user placed first in the user's order, the others
    // after them in the given order.
    static QList<DropAction> arranged(const QList<DropAction> &actions);

    // Where results go ("dropResults": exactly "beside", else the results folder).
    static Results results();
    // The results folder: "Ondrel" in the download folder. It need not exist.
    static QString folder();
    // Whether the results folder shows among the ring's places.
    static bool folderOnRing();
    // The folder that receives files dragged as data rather than as files: "Ondrel Dropped" in this user's
    // private temporary folder.
    static QString receivedFolder();
    // Whether the file lies inside the received folder (compared by whole path components).
    static bool isReceived(const QUrl &file);
    // Makes the results folder (with its parents) and gives it its icon when it has none of ours yet.
    // Failures are logged; the work that follows fails on its own.
    static void makeFolder(const QString &folder);

    // The result note's words for an outcome: the message, and the outputs its Show button reveals.
    struct Report {
        QString message;
        QStringList files;
    };
    // `dropped` is the number of files dropped; `into` the results folder, none when results went next to
    // the dropped files (it only chooses between "to Ondrel" and "next to the original").
    Report report(const Outcome &outcome, int dropped, const std::optional<QString> &into) const;

    friend constexpr bool operator==(DropAction a, DropAction b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

inline size_t qHash(DropAction action, size_t seed = 0)
{
    return ::qHash(int(action.value()), seed);
}
