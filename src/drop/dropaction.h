#pragma once

#include "ring/dropactiongroups.h"
#include "ring/settingsschema.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One drop action: a conversion or a tool that the ring offers while files are dragged. A closed set of 71
// cases in catalogue order; the raw value is the case name, which the settings store and the children's
// command lines carry. The catalogue is pure data: titles, badge labels, symbols, families and groups.
class DropAction final {
public:
    using Group = DropActionGroup;
    using Results = DropResults;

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
    // Localised: the sentence shown while the action runs.
    QString progress() const;

    // The action's tile for the dark or light appearance, `pixels` square: a tinted glass plate with the
    // badge text (conversions) or the symbol (tools).
    QImage icon(bool dark, int pixels) const;

    // The switched-off actions ("dropActionsHidden", stored as sorted raw values; an entry that names no
    // action is skipped; anything but a list of texts reads as none).
    static QSet<DropAction> hidden();
    static void setHidden(const QSet<DropAction> &actions);
    // The user's order ("dropActionsOrder"); none when absent, empty or not a list of texts. Writing none
    // removes the key.
    static std::optional<QList<DropAction>> order();
    static void setOrder(const std::optional<QList<DropAction>> &actions);

    friend constexpr bool operator==(DropAction a, DropAction b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

inline size_t qHash(DropAction action, size_t seed = 0)
{
    return ::qHash(int(action.value()), seed);
}
