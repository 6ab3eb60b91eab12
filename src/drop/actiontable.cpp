/*
 * Declares the drop actions as one constant table and hands it out read-only, whole through `rows`
 * or one row at a time through `row`. A lookup is a plain index by the action's value, so it
 * relies on the rows standing in the order of the cases. Three constexpr functions walk the table
 * during compilation, and a static_assert after each stops the build when the order, the drop
 * children or the rule for files already in the format do not agree. The table never changes, so
 * callers share it without copies or locks.
 */
#include "drop/actiontable.h"

namespace ActionTable {

namespace {

using A = DropAction;
using F = DropAction::Family;
using G = DropAction::Group;
using K = DropAction::Kind;
using C = ChildExecutable::Kind;
using E = EditorExecutable::Kind;
using D = Dropped;
using W = When;
using N = Needs;
using Y = Already::By;

// Catalogue order. A row ends with the files already in its format ({by type or extension, targets}) and its
// offers; an offer reads {kind of drop, place among that kind's offers, when, target, needs}.
constexpr std::array<Row, DropAction::count> table{{
    {A::toJPEG, "toJPEG", "To JPEG", "photo", "JPEG", F::image, G::convert, "Converting…", K::conversion, C::pictures, true, {Y::type, "image/jpeg"},
     {{D::pictures, 1, W::unlessAlready}}},
    {A::toPNG, "toPNG", "To PNG", "photo", "PNG", F::image, G::convert, "Converting…", K::conversion, C::pictures, true, {Y::type, "image/png"},
     {{D::pictures, 2, W::unlessAlready}}},
    {A::toHEIC, "toHEIC", "To HEIC", "photo", "HEIC", F::image, G::convert, "Converting…", K::conversion, C::pictures, true, {Y::type, "image/heif"},
     {{D::pictures, 3, W::unlessAlready}}},
    {A::toTIFF, "toTIFF", "To TIFF", "photo", "TIFF", F::image, G::convert, "Converting…", K::conversion, C::pictures, true, {Y::type, "image/tiff"},
     {{D::pictures, 4, W::unlessAlready}}},
    {A::toBMP, "toBMP", "To BMP", "photo", "BMP", F::image, G::convert, "Converting…", K::conversion, C::pictures, true, {Y::type, "image/bmp"},
     {{D::pictures, 5, W::unlessAlready}}},
    {A::imageToGIF, "imageToGIF", "To GIF", "photo", "GIF", F::image, G::convert, "Converting…", K::conversion, C::pictures, true, {Y::type, "image/gif"},
     {{D::pictures, 6, W::unlessAlready}}},
    {A::toWebP, "toWebP", "To WebP", "photo", "WEBP", F::image, G::convert, "Converting…", K::conversion, C::pictures, true, {Y::type, "image/webp"},
     {{D::pictures, 7, W::unlessAlready}}},
    // Without the type in the MIME database no picture could be told apart as one already in it.
    {A::toAVIF, "toAVIF", "To AVIF", "photo", "AVIF", F::image, G::convert, "Converting…", K::conversion, C::pictureTools, true, {Y::type, "image/avif"},
     {{D::pictures, 8, W::unlessAlready, "", N::knownType}}},
    {A::imagesToPDF, "imagesToPDF", "Make a PDF", "doc.richtext", "PDF", F::image, G::convert, "Making a PDF…", K::conversion, C::pictureTools, true, {},
     {{D::pictures, 12}}},
    {A::imageCompress, "imageCompress", "Compress", "arrow.down.right.and.arrow.up.left", "", F::image, G::tools, "Opening Compress…", K::editor, std::nullopt, true, {},
     {{D::pictures, 9}}, E::pictures},
    {A::withoutLocation, "withoutLocation", "Remove location", "location.slash", "", F::image, G::tools, "Removing the location…", K::conversion, C::pictures, true, {},
     {{D::pictures, 10}}},
    {A::cutOut, "cutOut", "Remove background", "person.crop.rectangle", "", F::image, G::tools, "Removing the background…", K::conversion, C::documents, true, {},
     {{D::pictures, 11}}},
    {A::pagesToImages, "pagesToImages", "To PNG, a page each", "photo.on.rectangle", "PNG", F::pdf, G::convert, "Saving the pages…", K::conversion, C::documents, true, {},
     {{D::pdfs, 1}}},
    {A::pagesToJPEG, "pagesToJPEG", "To JPG, a page each", "photo.on.rectangle", "JPG", F::pdf, G::convert, "Saving the pages…", K::conversion, C::documents, true, {},
     {{D::pdfs, 2}}},
    {A::pdfSmaller, "pdfSmaller", "Smaller PDF", "arrow.down.right.and.arrow.up.left", "", F::pdf, G::tools, "Making it smaller…", K::conversion, C::pictureTools, true, {},
     {{D::pdfs, 5}}},
    {A::combinePDF, "combinePDF", "Combine into one PDF", "doc.on.doc", "", F::pdf, G::tools, "Combining…", K::conversion, C::pdf, true, {},
     {{D::pdfs, 6, W::severalFiles}, {D::picturesAndPdfs, 1}}},
    {A::pdfSplit, "pdfSplit", "Split into pages", "rectangle.split.3x1", "", F::pdf, G::tools, "Splitting…", K::conversion, C::pdf, true, {},
     {{D::pdfs, 7}}},
    {A::pdfNoMetadata, "pdfNoMetadata", "Remove metadata", "tag.slash", "", F::pdf, G::tools, "Removing the metadata…", K::conversion, C::pdf, true, {},
     {{D::pdfs, 8}}},
    {A::toMP4, "toMP4", "To MP4", "film", "MP4", F::video, G::convert, "Converting…", K::conversion, C::media, true, {Y::type, "video/mp4"},
     {{D::foreignFilms, 1, W::unlessAlready}, {D::films, 1, W::unlessAlready}}},
    {A::toMOV, "toMOV", "To MOV", "film", "MOV", F::video, G::convert, "Converting…", K::conversion, C::media, true, {Y::type, "video/quicktime"},
     {{D::foreignFilms, 2, W::unlessAlready}, {D::films, 2, W::unlessAlready}}},
    {A::videoToGIF, "videoToGIF", "To GIF", "film", "GIF", F::video, G::convert, "Making a GIF…", K::conversion, C::media, true, {},
     {{D::films, 3}}},
    {A::toWebM, "toWebM", "To WebM", "film", "WEBM", F::video, G::convert, "Converting…", K::conversion, C::media, true, {Y::extension, "webm"},
     {{D::foreignFilms, 3, W::unlessAlready}, {D::films, 5, W::unlessAlready}}},
    {A::toMKV, "toMKV", "To MKV", "film", "MKV", F::video, G::convert, "Converting…", K::conversion, C::media, true, {Y::extension, "mkv"},
     {{D::foreignFilms, 4, W::unlessAlready}, {D::films, 6, W::unlessAlready}}},
    {A::toAVI, "toAVI", "To AVI", "film", "AVI", F::video, G::convert, "Converting…", K::conversion, C::media, true, {Y::extension, "avi"},
     {{D::foreignFilms, 5, W::unlessAlready}, {D::films, 7, W::unlessAlready}}},
    {A::toWMV, "toWMV", "To WMV", "film", "WMV", F::video, G::convert, "Converting…", K::conversion, C::media, true, {Y::extension, "wmv"},
     {{D::foreignFilms, 6, W::unlessAlready}, {D::films, 8, W::unlessAlready}}},
    {A::videoSmaller, "videoSmaller", "Compress", "arrow.down.right.and.arrow.up.left", "", F::video, G::tools, "Opening Compress…", K::editor, std::nullopt, true, {},
     {{D::films, 10}}, E::films},
    {A::removeAudio, "removeAudio", "Remove audio", "speaker.slash", "", F::video, G::tools, "Removing the audio…", K::conversion, C::media, true, {},
     {{D::films, 11}}},
    {A::videoNoMetadata, "videoNoMetadata", "Remove metadata", "tag.slash", "", F::video, G::tools, "Removing the metadata…", K::conversion, C::media, true, {},
     {{D::films, 12}}},
    {A::toM4A, "toM4A", "To M4A", "waveform", "M4A", F::audio, G::convert, "Converting…", K::conversion, C::media, true, {Y::type, "audio/mp4"},
     {{D::foreignFilms, 7, W::unlessAlready}, {D::foreignSound, 1, W::unlessAlready}, {D::films, 4, W::unlessAlready},
      {D::sound, 1, W::unlessAlready}}},
    {A::toWAV, "toWAV", "To WAV", "waveform", "WAV", F::audio, G::convert, "Converting…", K::conversion, C::media, true, {Y::type, "audio/x-wav"},
     {{D::foreignSound, 3, W::unlessAlready}, {D::sound, 2, W::unlessAlready}}},
    {A::toAIFF, "toAIFF", "To AIFF", "waveform", "AIFF", F::audio, G::convert, "Converting…", K::conversion, C::media, true, {Y::type, "audio/x-aiff"},
     {{D::foreignSound, 4, W::unlessAlready}, {D::sound, 3, W::unlessAlready}}},
    {A::toFLAC, "toFLAC", "To FLAC", "waveform", "FLAC", F::audio, G::convert, "Converting…", K::conversion, C::media, true, {Y::type, "audio/flac"},
     {{D::foreignSound, 5, W::unlessAlready}, {D::sound, 4, W::unlessAlready}}},
    {A::toMP3, "toMP3", "To MP3", "waveform", "MP3", F::audio, G::convert, "Converting…", K::conversion, C::media, true, {Y::extension, "mp3"},
     {{D::foreignFilms, 8, W::unlessAlready}, {D::foreignSound, 2, W::unlessAlready}, {D::films, 9, W::unlessAlready},
      {D::sound, 5, W::unlessAlready}}},
    {A::toOGG, "toOGG", "To OGG", "waveform", "OGG", F::audio, G::convert, "Converting…", K::conversion, C::media, true, {Y::extension, "ogg"},
     {{D::foreignSound, 6, W::unlessAlready}, {D::sound, 6, W::unlessAlready}}},
    {A::toOpus, "toOpus", "To Opus", "waveform", "OPUS", F::audio, G::convert, "Converting…", K::conversion, C::media, true, {Y::extension, "opus"},
     {{D::foreignSound, 7, W::unlessAlready}, {D::sound, 7, W::unlessAlready}}},
    {A::toWMA, "toWMA", "To WMA", "waveform", "WMA", F::audio, G::convert, "Converting…", K::conversion, C::media, true, {Y::extension, "wma"},
     {{D::foreignSound, 8, W::unlessAlready}, {D::sound, 8, W::unlessAlready}}},
    {A::audioSmaller, "audioSmaller", "Smaller audio", "arrow.down.right.and.arrow.up.left", "", F::audio, G::tools, "Making it smaller…", K::conversion, C::media, true, {},
     {{D::sound, 9}}},
    {A::normalize, "normalize", "Normalize", "waveform.path.ecg", "", F::audio, G::tools, "Normalizing…", K::conversion, C::media, true, {},
     {{D::sound, 10}}},
    {A::toMono, "toMono", "Make mono", "speaker.wave.2", "", F::audio, G::tools, "Making it mono…", K::conversion, C::media, true, {},
     {{D::sound, 11}}},
    // Word and RTF files are written by the office suite.
    {A::toDOCX, "toDOCX", "To Word", "doc.text", "DOCX", F::document, G::convert, "Converting…", K::conversion, C::documents, true, {Y::extension, "docx"},
     {{D::wordProcessing, 1, W::unlessAlready, "", N::wordProcessor}, {D::documents, 1, W::unlessAlready, "", N::wordProcessor}}},
    {A::toRTF, "toRTF", "To RTF", "doc.text", "RTF", F::document, G::convert, "Converting…", K::conversion, C::documents, true, {Y::extension, "rtf"},
     {{D::wordProcessing, 4, W::unlessAlready, "", N::wordProcessor}, {D::documents, 2, W::unlessAlready, "", N::wordProcessor}}},
    {A::toODT, "toODT", "To OpenDocument", "doc.text", "ODT", F::document, G::convert, "Converting…", K::conversion, C::documents, true, {Y::extension, "odt"},
     {{D::documents, 3, W::unlessAlready}}},
    {A::toHTML, "toHTML", "To HTML", "chevron.left.forwardslash.chevron.right", "HTML", F::document, G::convert, "Converting…", K::conversion, C::documents, true, {Y::extension, "html htm"},
     {{D::documents, 4, W::unlessAlready}}},
    {A::toText, "toText", "To plain text", "doc.plaintext", "TXT", F::document, G::convert, "Converting…", K::conversion, C::documents, true, {Y::extension, "txt"},
     {{D::pdfs, 3, W::unlessAlready}, {D::wordProcessing, 5, W::unlessAlready, "", N::wordProcessor}, {D::documents, 5, W::unlessAlready},
      {D::subtitles, 3, W::unlessAlready}}},
    {A::toMarkdown, "toMarkdown", "To Markdown", "text.alignleft", "MD", F::document, G::convert, "Converting…", K::conversion, C::documents, true, {Y::extension, "md markdown"},
     {{D::pdfs, 4, W::unlessAlready}, {D::documents, 6, W::unlessAlready}}},
    {A::toPDF, "toPDF", "To PDF", "doc.richtext", "PDF", F::document, G::convert, "Making a PDF…", K::conversion, C::documents, true, {Y::extension, "pdf"},
     {{D::wordProcessing, 2, W::unlessAlready, "", N::wordProcessor}, {D::slides, 1, W::unlessAlready, "", N::presentations},
      {D::sheets, 1, W::unlessAlready, "", N::spreadsheets}, {D::tables, 5, W::unlessAlready, "", N::spreadsheets}, {D::documents, 7, W::unlessAlready}}},
    {A::toPages, "toPages", "To Pages", "doc.text", "PAGES", F::document, G::convert, "Converting…", K::conversion, C::documents, false, {},
     {{D::documents, 8, W::onlyAllNamed, "docx doc rtf", N::wordProcessor}}},
    {A::toEPUB, "toEPUB", "To EPUB", "book", "EPUB", F::document, G::convert, "Converting with LibreOffice…", K::conversion, C::documents, true, {},
     {{D::wordProcessing, 3, W::always, "", N::wordProcessor}, {D::documents, 9, W::onlyAllNamed, "docx doc rtf", N::wordProcessor}}},
    {A::toKeynote, "toKeynote", "To Keynote", "rectangle.on.rectangle.angled", "KEY", F::slides, G::convert, "Converting…", K::conversion, C::documents, false, {},
     {{D::slides, 3, W::unlessAnyNamed, "key", N::presentations}}},
    {A::toPPTX, "toPPTX", "To PowerPoint", "rectangle.on.rectangle.angled", "PPTX", F::slides, G::convert, "Converting with LibreOffice…", K::conversion, C::documents, true, {},
     {{D::slides, 2, W::onlyAllNamed, "key", N::presentations}}},
    {A::slidesToImages, "slidesToImages", "To PNG, a slide each", "photo.on.rectangle", "PNG", F::slides, G::convert, "Saving the slides…", K::conversion, C::documents, true, {},
     {{D::slides, 4, W::always, "", N::presentations}}},
    {A::slidesToVideo, "slidesToVideo", "To video", "film", "MOV", F::slides, G::convert, "Making a video of the slides…", K::conversion, C::documents, true, {},
     {{D::slides, 5, W::always, "", N::presentations}}},
    {A::toNumbers, "toNumbers", "To Numbers", "tablecells", "NUMBERS", F::sheet, G::convert, "Converting…", K::conversion, C::documents, false, {},
     {{D::sheets, 3, W::unlessAnyNamed, "numbers", N::spreadsheets}, {D::tables, 4, W::always, "", N::spreadsheets}}},
    {A::toXLSX, "toXLSX", "To Excel", "tablecells", "XLSX", F::sheet, G::convert, "Converting with LibreOffice…", K::conversion, C::documents, true, {},
     {{D::sheets, 2, W::onlyAllNamed, "numbers", N::spreadsheets}, {D::tables, 3, W::always, "", N::spreadsheets}}},
    {A::toCSV, "toCSV", "To CSV", "tablecells", "CSV", F::sheet, G::convert, "Converting…", K::conversion, C::documents, true, {Y::extension, "csv"},
     {{D::sheets, 4, W::unlessAlready, "", N::spreadsheets}, {D::tables, 2, W::onlyAllNamed, "tsv"}}},
    {A::toTSV, "toTSV", "To TSV", "tablecells", "TSV", F::sheet, G::convert, "Converting…", K::conversion, C::documents, true, {Y::extension, "tsv"},
     {{D::sheets, 5, W::unlessAlready, "", N::spreadsheets}, {D::tables, 1, W::onlyAllNamed, "csv"}}},
    {A::toSRT, "toSRT", "To SRT", "captions.bubble", "SRT", F::subtitles, G::convert, "Converting…", K::conversion, C::documents, true, {Y::extension, "srt"},
     {{D::subtitles, 1, W::unlessAlready}}},
    {A::toVTT, "toVTT", "To WebVTT", "captions.bubble", "VTT", F::subtitles, G::convert, "Converting…", K::conversion, C::documents, true, {Y::extension, "vtt"},
     {{D::subtitles, 2, W::unlessAlready}}},
    {A::markup, "markup", "Mark up a copy", "pencil.tip.crop.circle", "", F::edit, G::tools, "Opening a copy…", K::editor, std::nullopt, true, {},
     {{D::pictures, 14, W::oneFile}, {D::pdfs, 10, W::oneFile}}},
    {A::trim, "trim", "Trim", "scissors", "", F::edit, G::tools, "Opening Trim…", K::editor, std::nullopt, true, {},
     {{D::films, 13, W::oneFile}, {D::sound, 12, W::oneFile}}, E::films},
    {A::split, "split", "Split", "rectangle.split.3x1", "", F::edit, G::tools, "Opening Split…", K::editor, std::nullopt, true, {},
     {{D::films, 14, W::oneFile}}, E::films},
    {A::speed, "speed", "Speed", "hare", "", F::edit, G::tools, "Opening Speed…", K::editor, std::nullopt, true, {},
     {{D::films, 15, W::oneFile}}, E::speed},
    {A::redact, "redact", "Redact", "eye.slash", "", F::edit, G::tools, "Opening Redact…", K::editor, std::nullopt, true, {},
     {{D::pictures, 15, W::oneFile}}, E::pictures},
    {A::crop, "crop", "Crop", "crop", "", F::edit, G::tools, "Opening Crop…", K::editor, std::nullopt, true, {},
     {{D::films, 16, W::oneFile}}, E::films},
    {A::snapshot, "snapshot", "Snapshots", "camera", "", F::edit, G::tools, "Opening Snapshots…", K::editor, std::nullopt, true, {},
     {{D::films, 17, W::oneFile}}, E::films},
    {A::videoRedact, "videoRedact", "Redact", "eye.slash", "", F::edit, G::tools, "Opening Redact…", K::editor, std::nullopt, true, {},
     {{D::films, 18, W::oneFile}}, E::films},
    {A::copyText, "copyText", "Copy the text", "text.viewfinder", "", F::text, G::tools, "Reading the text…", K::conversion, C::documents, true, {},
     {{D::pictures, 13}, {D::pdfs, 9}}},
    {A::zip, "zip", "Zip", "doc.zipper", "", F::archive, G::tools, "Zipping…", K::conversion, C::archive, true, {},
     {{D::anything, 1}}},
    {A::airDrop, "airDrop", "AirDrop", "wave.3.up", "", F::airDrop, G::tools, "Opening AirDrop…", K::share, std::nullopt, false, {},
     {{D::anything, 2}}},
    {A::mail, "mail", "Mail", "envelope", "", F::mail, G::tools, "Opening Mail…", K::share, std::nullopt, true, {},
     {{D::anything, 3, W::always, "", N::mailHandler}}},
    {A::messages, "messages", "Messages", "message", "", F::messages, G::tools, "Opening Messages…", K::share, std::nullopt, false, {},
     {{D::anything, 4}}},
}};

// The rows stand at their case's position, so that a case reads its row by index.
constexpr bool inCaseOrder()
{
    // Compares each row's `id` with its index. toJPEG, toPNG and toHEIC have the values 0, 1 and
    // 2; with the rows of toPNG and toHEIC swapped, index 1 would hold the value 2 and the result
    // would be false. A forgotten row is caught as well: the rows after the gap move up by one and
    // stop matching, and the place left over at the end is zero-filled, which reads as toJPEG.
    for (int i = 0; i < DropAction::count; ++i)
        if (int(table[size_t(i)].id) != i)
            return false;
    // Every index has matched its own id here, so no case appears twice and none is absent. A new
    // case therefore needs its row at the same position as in DropAction::Case, not simply at the
    // end of the table.
    return true;
}
// Without this a misplaced row would still compile, and `row` would quietly return another
// action's title, child and offers. The rows are therefore not free to be regrouped; the order
// within one kind of drop is set by each offer's `place` instead.
static_assert(inCaseOrder(), "the action table's rows follow DropAction::Case");

// A drop child runs the conversions, and nothing else.
constexpr bool childOfConversionsOnly()
{
    // The comparison works in both directions, since it asks whether two yes-or-no values differ.
    // zip is a conversion and names C::archive, so both are true and it passes; mail is a sharing
    // action with std::nullopt, so both are false and it passes too. A conversion with
    // std::nullopt, or an editor with a drop child, makes them differ and ends the loop with
    // false.
    for (const Row &row : table)
        if (row.child.has_value() != (row.kind == DropAction::Kind::conversion))
            return false;
    // `here` and `editor` play no part in the check. toPages has `here` false and still has to
    // name its child because its kind is conversion, and markup is an editor that names no editor
    // child and passes.
    return true;
}
// Code that has seen Kind::conversion can rely on `child` holding a value. Reading an empty
// std::optional with `*` is undefined behaviour, so a change to a row's kind has to change its
// `child` in the same edit.
static_assert(childOfConversionsOnly(), "a conversion's row names its drop child, and no other row names one");

// "Already in this format" has one home, the row: an offer that stands back for files already in the format
// belongs to a row that says which those are, and a row that says so is offered only where some file is not
// (or only for files named as another format).
constexpr bool alreadyInOnePlace()
{
    // Walks the offers of each row, because one action may be offered for several kinds of drop
    // under different conditions. toPDF has five offers, which is all the room Offers has; a sixth
    // would write past its array, and as the table is constexpr that is a compile error rather
    // than a fault at run time.
    for (const Row &row : table) {
        // True when the row says which files are already in its format, by type or by extension.
        // Rows such as zip or pdfSplit leave `already` as {}, which gives By::nothing: no dropped
        // file counts as finished before the work.
        const bool rule = row.already.by != Already::By::nothing;
        // && binds tighter than ?:, so these are two separate tests. With a rule, an offer has to
        // be unlessAlready or onlyAllNamed; an `always` offer on toMP4 would show the action for a
        // drop of MP4 files alone, which the child skips. Without a rule, unlessAlready is
        // refused, as there is nothing to compare the files with. toCSV passes with one offer of
        // each permitted sort: unlessAlready for sheets and onlyAllNamed "tsv" for tables.
        for (const Offer &offer : row.offers)
            if (rule ? offer.when != When::unlessAlready && offer.when != When::onlyAllNamed : offer.when == When::unlessAlready)
                return false;
    }
    // Only `when` has been compared. The extensions in an offer's `target` are not set against
    // `already.targets`, so an onlyAllNamed offer on a row with a rule needs a target that names
    // another format, as toTSV does with "csv". A row without offers passes, because the inner
    // loop finds nothing to reject.
    return true;
}
// An offer that leaves `when` out gets the default `always` and fails here if its row has an
// `already`. That is why {D::pictures, 12} is enough for imagesToPDF, while toPNG has to write
// W::unlessAlready.
static_assert(alreadyInOnePlace(), "an action's offers and the files its child leaves alone follow its row's `already`");

} // namespace

// Nothing is filtered: rows with `here` false are included, and each offer's `needs` is left for
// the caller to judge. The order is not the one within a kind of drop. toM4A stands after the
// video conversions, yet for films its place is 4, between videoToGIF at 3 and toWebM at 5. A
// caller that lists offers by `place` needs a stable sort to keep equal places in table order.
std::span<const Row> rows()
{
    // The array converts to a span, a pointer with a length, so no row is copied. The table has
    // static storage, so the span and references to its rows stay valid for the whole run, and the
    // const element type keeps callers from writing to it.
    return table;
}

// Takes constant time, without a search, because the first static_assert ties each row's position
// to its case. toPNG has the value 1 and so reads the second row. The reference points into the
// table and can be kept.
const Row &row(DropAction action)
{
    // operator[] of std::array is not required to check its index, so `action.value()` has to lie
    // from 0 to DropAction::count - 1. The count is also the array's length, so raising it for a
    // new case makes room for that case's row.
    return table[action.value()];
}

} // namespace ActionTable
