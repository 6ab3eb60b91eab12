#pragma once

#include "drop/outcome.h"
#include "ring/dropactiongroups.h"

#include <QList>
#include <QString>

#include <optional>

// One drop action: a conversion or a tool that the ring offers while files are dragged. A closed set of 71
// cases in catalogue order; the raw value is the case name, which the settings store and the children's
// command lines carry. What the ring knows of each is its row in drop/actiontable.h. Its tiles are drawn
// by ActionTiles, the user's choices about the actions kept by ActionChoices, where results go told by
// ResultsFolder and the words of a result by ResultWords.
class DropAction final {
public:
    using Group = DropActionGroup;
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

    friend constexpr bool operator==(DropAction a, DropAction b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

inline size_t qHash(DropAction action, size_t seed = 0)
{
    return ::qHash(int(action.value()), seed);
}
