#include "drop/actiontable.h"

namespace ActionTable {

namespace {

using A = DropAction;
using F = DropAction::Family;
using G = DropAction::Group;
using K = DropAction::Kind;
using C = ChildExecutable::Kind;
using D = Dropped;
using W = When;
using N = Needs;

// Catalogue order. An offer reads {kind of drop, place among that kind's offers, when, target, needs}.
constexpr std::array<Row, DropAction::count> table{{
    {A::toJPEG, "toJPEG", "To JPEG", "photo", "JPEG", F::image, G::convert, "Converting…", K::conversion, C::pictures, true,
     {{D::pictures, 1, W::unlessAllOfType, "image/jpeg"}}},
    {A::toPNG, "toPNG", "To PNG", "photo", "PNG", F::image, G::convert, "Converting…", K::conversion, C::pictures, true,
     {{D::pictures, 2, W::unlessAllOfType, "image/png"}}},
    {A::toHEIC, "toHEIC", "To HEIC", "photo", "HEIC", F::image, G::convert, "Converting…", K::conversion, C::pictures, true,
     {{D::pictures, 3, W::unlessAllOfType, "image/heif"}}},
    {A::toTIFF, "toTIFF", "To TIFF", "photo", "TIFF", F::image, G::convert, "Converting…", K::conversion, C::pictures, true,
     {{D::pictures, 4, W::unlessAllOfType, "image/tiff"}}},
    {A::toBMP, "toBMP", "To BMP", "photo", "BMP", F::image, G::convert, "Converting…", K::conversion, C::pictures, true,
     {{D::pictures, 5, W::unlessAllOfType, "image/bmp"}}},
    {A::imageToGIF, "imageToGIF", "To GIF", "photo", "GIF", F::image, G::convert, "Converting…", K::conversion, C::pictures, true,
     {{D::pictures, 6, W::unlessAllOfType, "image/gif"}}},
    {A::toWebP, "toWebP", "To WebP", "photo", "WEBP", F::image, G::convert, "Converting…", K::conversion, C::pictures, true,
     {{D::pictures, 7, W::unlessAllOfType, "image/webp"}}},
    // Without the type in the MIME database no picture could be told apart as one already in it.
    {A::toAVIF, "toAVIF", "To AVIF", "photo", "AVIF", F::image, G::convert, "Converting…", K::conversion, C::pictures, true,
     {{D::pictures, 8, W::unlessAllOfType, "image/avif", N::knownType}}},
    {A::imagesToPDF, "imagesToPDF", "Make a PDF", "doc.richtext", "PDF", F::image, G::convert, "Making a PDF…", K::conversion, C::pictures, true,
     {{D::pictures, 12}}},
    {A::imageCompress, "imageCompress", "Compress", "arrow.down.right.and.arrow.up.left", "", F::image, G::tools, "Opening Compress…", K::editor, C::pictures, true,
     {{D::pictures, 9}}},
    {A::withoutLocation, "withoutLocation", "Remove location", "location.slash", "", F::image, G::tools, "Removing the location…", K::conversion, C::pictures, true,
     {{D::pictures, 10}}},
    {A::cutOut, "cutOut", "Remove background", "person.crop.rectangle", "", F::image, G::tools, "Removing the background…", K::conversion, C::documents, true,
     {{D::pictures, 11}}},
    {A::pagesToImages, "pagesToImages", "To PNG, a page each", "photo.on.rectangle", "PNG", F::pdf, G::convert, "Saving the pages…", K::conversion, C::documents, true,
     {{D::pdfs, 1}}},
    {A::pagesToJPEG, "pagesToJPEG", "To JPG, a page each", "photo.on.rectangle", "JPG", F::pdf, G::convert, "Saving the pages…", K::conversion, C::documents, true,
     {{D::pdfs, 2}}},
    {A::pdfSmaller, "pdfSmaller", "Smaller PDF", "arrow.down.right.and.arrow.up.left", "", F::pdf, G::tools, "Making it smaller…", K::conversion, C::pictures, true,
     {{D::pdfs, 5}}},
    {A::combinePDF, "combinePDF", "Combine into one PDF", "doc.on.doc", "", F::pdf, G::tools, "Combining…", K::conversion, C::pictures, true,
     {{D::pdfs, 6, W::severalFiles}, {D::picturesAndPdfs, 1}}},
    {A::pdfSplit, "pdfSplit", "Split into pages", "rectangle.split.3x1", "", F::pdf, G::tools, "Splitting…", K::conversion, C::pictures, true,
     {{D::pdfs, 7}}},
    {A::pdfNoMetadata, "pdfNoMetadata", "Remove metadata", "tag.slash", "", F::pdf, G::tools, "Removing the metadata…", K::conversion, C::pictures, true,
     {{D::pdfs, 8}}},
    {A::toMP4, "toMP4", "To MP4", "film", "MP4", F::video, G::convert, "Converting…", K::conversion, C::media, true,
     {{D::foreignFilms, 1, W::unlessAllNamed, "mp4"}, {D::films, 1, W::unlessAllOfType, "video/mp4"}}},
    {A::toMOV, "toMOV", "To MOV", "film", "MOV", F::video, G::convert, "Converting…", K::conversion, C::media, true,
     {{D::foreignFilms, 2, W::unlessAllNamed, "mov"}, {D::films, 2, W::unlessAllOfType, "video/quicktime"}}},
    {A::videoToGIF, "videoToGIF", "To GIF", "film", "GIF", F::video, G::convert, "Making a GIF…", K::conversion, C::media, true,
     {{D::films, 3}}},
    {A::toWebM, "toWebM", "To WebM", "film", "WEBM", F::video, G::convert, "Converting…", K::conversion, C::media, true,
     {{D::foreignFilms, 3, W::unlessAllNamed, "webm"}, {D::films, 5}}},
    {A::toMKV, "toMKV", "To MKV", "film", "MKV", F::video, G::convert, "Converting…", K::conversion, C::media, true,
     {{D::foreignFilms, 4, W::unlessAllNamed, "mkv"}, {D::films, 6}}},
    {A::toAVI, "toAVI", "To AVI", "film", "AVI", F::video, G::convert, "Converting…", K::conversion, C::media, true,
     {{D::foreignFilms, 5, W::unlessAllNamed, "avi"}, {D::films, 7}}},
    {A::toWMV, "toWMV", "To WMV", "film", "WMV", F::video, G::convert, "Converting…", K::conversion, C::media, true,
     {{D::foreignFilms, 6, W::unlessAllNamed, "wmv"}, {D::films, 8}}},
    {A::videoSmaller, "videoSmaller", "Compress", "arrow.down.right.and.arrow.up.left", "", F::video, G::tools, "Opening Compress…", K::editor, C::pictures, true,
     {{D::films, 10}}},
    {A::removeAudio, "removeAudio", "Remove audio", "speaker.slash", "", F::video, G::tools, "Removing the audio…", K::conversion, C::media, true,
     {{D::films, 11}}},
    {A::videoNoMetadata, "videoNoMetadata", "Remove metadata", "tag.slash", "", F::video, G::tools, "Removing the metadata…", K::conversion, C::media, true,
     {{D::films, 12}}},
    {A::toM4A, "toM4A", "To M4A", "waveform", "M4A", F::audio, G::convert, "Converting…", K::conversion, C::media, true,
     {{D::foreignFilms, 7, W::unlessAllNamed, "m4a"}, {D::foreignSound, 1, W::unlessAllNamed, "m4a"}, {D::films, 4},
      {D::sound, 1, W::unlessAllOfType, "audio/mp4"}}},
    {A::toWAV, "toWAV", "To WAV", "waveform", "WAV", F::audio, G::convert, "Converting…", K::conversion, C::media, true,
     {{D::foreignSound, 3, W::unlessAllNamed, "wav"}, {D::sound, 2, W::unlessAllOfType, "audio/x-wav"}}},
    {A::toAIFF, "toAIFF", "To AIFF", "waveform", "AIFF", F::audio, G::convert, "Converting…", K::conversion, C::media, true,
     {{D::foreignSound, 4, W::unlessAllNamed, "aiff"}, {D::sound, 3, W::unlessAllOfType, "audio/x-aiff"}}},
    {A::toFLAC, "toFLAC", "To FLAC", "waveform", "FLAC", F::audio, G::convert, "Converting…", K::conversion, C::media, true,
     {{D::foreignSound, 5, W::unlessAllNamed, "flac"}, {D::sound, 4, W::unlessAllOfType, "audio/flac"}}},
    {A::toMP3, "toMP3", "To MP3", "waveform", "MP3", F::audio, G::convert, "Converting…", K::conversion, C::media, true,
     {{D::foreignFilms, 8, W::unlessAllNamed, "mp3"}, {D::foreignSound, 2, W::unlessAllNamed, "mp3"}, {D::films, 9},
      {D::sound, 5, W::unlessAllNamed, "mp3"}}},
    {A::toOGG, "toOGG", "To OGG", "waveform", "OGG", F::audio, G::convert, "Converting…", K::conversion, C::media, true,
     {{D::foreignSound, 6, W::unlessAllNamed, "ogg"}, {D::sound, 6, W::unlessAllNamed, "ogg"}}},
    {A::toOpus, "toOpus", "To Opus", "waveform", "OPUS", F::audio, G::convert, "Converting…", K::conversion, C::media, true,
     {{D::foreignSound, 7, W::unlessAllNamed, "opus"}, {D::sound, 7, W::unlessAllNamed, "opus"}}},
    {A::toWMA, "toWMA", "To WMA", "waveform", "WMA", F::audio, G::convert, "Converting…", K::conversion, C::media, true,
     {{D::foreignSound, 8, W::unlessAllNamed, "wma"}, {D::sound, 8, W::unlessAllNamed, "wma"}}},
    {A::audioSmaller, "audioSmaller", "Smaller audio", "arrow.down.right.and.arrow.up.left", "", F::audio, G::tools, "Making it smaller…", K::conversion, C::media, true,
     {{D::sound, 9}}},
    {A::normalize, "normalize", "Normalize", "waveform.path.ecg", "", F::audio, G::tools, "Normalizing…", K::conversion, C::media, true,
     {{D::sound, 10}}},
    {A::toMono, "toMono", "Make mono", "speaker.wave.2", "", F::audio, G::tools, "Making it mono…", K::conversion, C::media, true,
     {{D::sound, 11}}},
    // Word and RTF files are written by the office suite.
    {A::toDOCX, "toDOCX", "To Word", "doc.text", "DOCX", F::document, G::convert, "Converting…", K::conversion, C::documents, true,
     {{D::wordProcessing, 1, W::always, "", N::wordProcessor}, {D::documents, 1, W::unlessAllNamed, "docx", N::wordProcessor}}},
    {A::toRTF, "toRTF", "To RTF", "doc.text", "RTF", F::document, G::convert, "Converting…", K::conversion, C::documents, true,
     {{D::wordProcessing, 4, W::always, "", N::wordProcessor}, {D::documents, 2, W::unlessAllNamed, "rtf", N::wordProcessor}}},
    {A::toODT, "toODT", "To OpenDocument", "doc.text", "ODT", F::document, G::convert, "Converting…", K::conversion, C::documents, true,
     {{D::documents, 3, W::unlessAllNamed, "odt"}}},
    {A::toHTML, "toHTML", "To HTML", "chevron.left.forwardslash.chevron.right", "HTML", F::document, G::convert, "Converting…", K::conversion, C::documents, true,
     {{D::documents, 4, W::unlessAllNamed, "html htm"}}},
    {A::toText, "toText", "To plain text", "doc.plaintext", "TXT", F::document, G::convert, "Converting…", K::conversion, C::documents, true,
     {{D::pdfs, 3}, {D::wordProcessing, 5, W::always, "", N::wordProcessor}, {D::documents, 5, W::unlessAllNamed, "txt"},
      {D::subtitles, 3}}},
    {A::toMarkdown, "toMarkdown", "To Markdown", "text.alignleft", "MD", F::document, G::convert, "Converting…", K::conversion, C::documents, true,
     {{D::pdfs, 4}, {D::documents, 6, W::unlessAllNamed, "md markdown"}}},
    {A::toPDF, "toPDF", "To PDF", "doc.richtext", "PDF", F::document, G::convert, "Making a PDF…", K::conversion, C::documents, true,
     {{D::wordProcessing, 2, W::always, "", N::wordProcessor}, {D::slides, 1, W::always, "", N::presentations},
      {D::sheets, 1, W::always, "", N::spreadsheets}, {D::tables, 5, W::always, "", N::spreadsheets}, {D::documents, 7}}},
    {A::toPages, "toPages", "To Pages", "doc.text", "PAGES", F::document, G::convert, "Converting with Pages…", K::conversion, C::documents, false,
     {{D::documents, 8, W::onlyAllNamed, "docx doc rtf", N::wordProcessor}}},
    {A::toEPUB, "toEPUB", "To EPUB", "book", "EPUB", F::document, G::convert, "Converting with Pages…", K::conversion, C::documents, true,
     {{D::wordProcessing, 3, W::always, "", N::wordProcessor}, {D::documents, 9, W::onlyAllNamed, "docx doc rtf", N::wordProcessor}}},
    {A::toKeynote, "toKeynote", "To Keynote", "rectangle.on.rectangle.angled", "KEY", F::slides, G::convert, "Converting with Keynote…", K::conversion, C::documents, false,
     {{D::slides, 3, W::unlessAnyNamed, "key", N::presentations}}},
    {A::toPPTX, "toPPTX", "To PowerPoint", "rectangle.on.rectangle.angled", "PPTX", F::slides, G::convert, "Converting with Keynote…", K::conversion, C::documents, true,
     {{D::slides, 2, W::onlyAllNamed, "key", N::presentations}}},
    {A::slidesToImages, "slidesToImages", "To PNG, a slide each", "photo.on.rectangle", "PNG", F::slides, G::convert, "Saving the slides…", K::conversion, C::documents, true,
     {{D::slides, 4, W::always, "", N::presentations}}},
    {A::slidesToVideo, "slidesToVideo", "To video", "film", "MOV", F::slides, G::convert, "Making a video with Keynote…", K::conversion, C::documents, true,
     {{D::slides, 5, W::always, "", N::presentations}}},
    {A::toNumbers, "toNumbers", "To Numbers", "tablecells", "NUMBERS", F::sheet, G::convert, "Converting with Numbers…", K::conversion, C::documents, false,
     {{D::sheets, 3, W::unlessAnyNamed, "numbers", N::spreadsheets}, {D::tables, 4, W::always, "", N::spreadsheets}}},
    {A::toXLSX, "toXLSX", "To Excel", "tablecells", "XLSX", F::sheet, G::convert, "Converting with Numbers…", K::conversion, C::documents, true,
     {{D::sheets, 2, W::onlyAllNamed, "numbers", N::spreadsheets}, {D::tables, 3, W::always, "", N::spreadsheets}}},
    {A::toCSV, "toCSV", "To CSV", "tablecells", "CSV", F::sheet, G::convert, "Converting…", K::conversion, C::documents, true,
     {{D::sheets, 4, W::always, "", N::spreadsheets}, {D::tables, 2, W::onlyAllNamed, "tsv"}}},
    {A::toTSV, "toTSV", "To TSV", "tablecells", "TSV", F::sheet, G::convert, "Converting…", K::conversion, C::documents, true,
     {{D::sheets, 5, W::always, "", N::spreadsheets}, {D::tables, 1, W::onlyAllNamed, "csv"}}},
    {A::toSRT, "toSRT", "To SRT", "captions.bubble", "SRT", F::subtitles, G::convert, "Converting…", K::conversion, C::documents, true,
     {{D::subtitles, 1, W::unlessAllNamed, "srt"}}},
    {A::toVTT, "toVTT", "To WebVTT", "captions.bubble", "VTT", F::subtitles, G::convert, "Converting…", K::conversion, C::documents, true,
     {{D::subtitles, 2, W::unlessAllNamed, "vtt"}}},
    {A::markup, "markup", "Mark up a copy", "pencil.tip.crop.circle", "", F::edit, G::tools, "Opening a copy…", K::editor, C::pictures, true,
     {{D::pictures, 14, W::oneFile}, {D::pdfs, 10, W::oneFile}}},
    {A::trim, "trim", "Trim", "scissors", "", F::edit, G::tools, "Opening Trim…", K::editor, C::pictures, true,
     {{D::films, 13, W::oneFile}, {D::sound, 12, W::oneFile}}},
    {A::split, "split", "Split", "rectangle.split.3x1", "", F::edit, G::tools, "Opening Split…", K::editor, C::pictures, true,
     {{D::films, 14, W::oneFile}}},
    {A::speed, "speed", "Speed", "hare", "", F::edit, G::tools, "Opening Speed…", K::editor, C::pictures, true,
     {{D::films, 15, W::oneFile}}},
    {A::redact, "redact", "Redact", "eye.slash", "", F::edit, G::tools, "Opening Redact…", K::editor, C::pictures, true,
     {{D::pictures, 15, W::oneFile}}},
    {A::crop, "crop", "Crop", "crop", "", F::edit, G::tools, "Opening Crop…", K::editor, C::pictures, true,
     {{D::films, 16, W::oneFile}}},
    {A::snapshot, "snapshot", "Snapshots", "camera", "", F::edit, G::tools, "Opening Snapshots…", K::editor, C::pictures, true,
     {{D::films, 17, W::oneFile}}},
    {A::videoRedact, "videoRedact", "Redact", "eye.slash", "", F::edit, G::tools, "Opening Redact…", K::editor, C::pictures, true,
     {{D::films, 18, W::oneFile}}},
    {A::copyText, "copyText", "Copy the text", "text.viewfinder", "", F::text, G::tools, "Reading the text…", K::conversion, C::documents, true,
     {{D::pictures, 13}, {D::pdfs, 9}}},
    {A::zip, "zip", "Zip", "doc.zipper", "", F::archive, G::tools, "Zipping…", K::conversion, C::pictures, true,
     {{D::anything, 1}}},
    {A::airDrop, "airDrop", "AirDrop", "wave.3.up", "", F::airDrop, G::tools, "Opening AirDrop…", K::share, C::pictures, false,
     {{D::anything, 2}}},
    {A::mail, "mail", "Mail", "envelope", "", F::mail, G::tools, "Opening Mail…", K::share, C::pictures, true,
     {{D::anything, 3, W::always, "", N::mailHandler}}},
    {A::messages, "messages", "Messages", "message", "", F::messages, G::tools, "Opening Messages…", K::share, C::pictures, false,
     {{D::anything, 4}}},
}};

// The rows stand at their case's position, so that a case reads its row by index.
constexpr bool inCaseOrder()
{
    for (int i = 0; i < DropAction::count; ++i)
        if (int(table[size_t(i)].id) != i)
            return false;
    return true;
}
static_assert(inCaseOrder(), "the action table's rows follow DropAction::Case");

} // namespace

std::span<const Row> rows()
{
    return table;
}

const Row &row(DropAction action)
{
    return table[action.value()];
}

} // namespace ActionTable
