#pragma once

#include "drop/childexecutable.h"
#include "drop/dropaction.h"
#include "drop/editorexecutable.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <span>

// Every drop action declared in one row: what the ring shows of it, what kind of work it is, which child runs
// it, and which dropped files it is offered for. The ring's catalogue, its availability rules and the table of
// children read these rows; the children find the action's worker (dropchild/workers.h) or editor
// (editors/editortable.h) by the action's id, registered beside that worker or editor. Adding an action
// touches its case in DropAction, its row here, and its worker or editor with the line that registers it.
namespace ActionTable {

// What the dragged files are, taken together: the first of these that describes every one of them (the ring
// decides it in availability.cpp). `anything` is every drop of at least one file, whatever else it is.
enum class Dropped : quint8 {
    pictures,        // every file a picture
    foreignFilms,    // films only the converter pack reads (by extension)
    foreignSound,    // sound only the converter pack reads (by extension)
    films,           // every file a film
    sound,           // every file sound
    pdfs,            // every file a PDF
    wordProcessing,  // the word processor's own files
    slides,          // presentations
    sheets,          // spreadsheets
    tables,          // CSV and TSV
    documents,       // text documents (or EPUB books), when this desktop can read every one of them
    subtitles,       // subtitle files
    picturesAndPdfs, // pictures and at least one PDF
    anything,
};

// When an offer holds, besides the kind of drop.
enum class When : quint8 {
    always,
    oneFile,          // a single file is dropped
    severalFiles,     // more than one
    unlessAlready,    // not every file is already in the action's format (its row's `already`)
    onlyAllNamed,     // every file has one of the extensions `target` (space-separated)
    unlessAnyNamed,   // no file has one of the extensions `target`
};

// Which files are already in a conversion's format: the one home of that rule. The drop child leaves such
// files alone (reported as skipped), and an offer `unlessAlready` does not hold when every dropped file is
// one (drop/availability.h judges both).
struct Already {
    enum class By : quint8 {
        nothing,   // every file is worked on
        type,      // the file's MIME type is one of `targets` itself (or an alias): not merely a kind of it
        extension, // the file's lower-case extension is one of `targets`
    };
    By by = By::nothing;
    const char *targets = ""; // space-separated
};

// What the desktop must have for the offer.
enum class Needs : quint8 {
    nothing,
    wordProcessor,  // the office suite's part for Office::App::pages
    presentations,  // … for Office::App::keynote
    spreadsheets,   // … for Office::App::numbers
    knownType,      // the MIME database knows the action's format (its row's `already` type) by name
    mailHandler,    // a program that composes mail with attachments
};

// One kind of drop the action is offered for. `place` orders the offers of that kind (equal places keep the
// catalogue's order).
struct Offer {
    Dropped dropped = Dropped::anything;
    quint8 place = 0;
    When when = When::always;
    const char *target = "";
    Needs needs = Needs::nothing;
};

// The offers of one action; at most five kinds of drop.
class Offers final {
public:
    constexpr Offers(std::initializer_list<Offer> offers)
    {
        for (const Offer &offer : offers)
            m_items[m_count++] = offer;
    }
    constexpr const Offer *begin() const { return m_items.data(); }
    constexpr const Offer *end() const { return m_items.data() + m_count; }

private:
    std::array<Offer, 5> m_items{};
    int m_count = 0;
};

struct Row {
    DropAction::Case id;
    const char *raw;      // the case name: the settings and the children's command lines carry it
    const char *title;    // localised when shown
    const char *symbol;   // the tile's symbol (tools)
    const char *label;    // the tile's badge (conversions); empty for tools
    DropAction::Family family;
    DropAction::Group group;
    const char *progress; // localised when shown: the sentence while the action runs
    DropAction::Kind kind;
    // The drop-action child that runs a conversion; none for editors and sharing actions.
    std::optional<ChildExecutable::Kind> child;
    // Whether this desktop can do it at all: no AirDrop or Messages, and the office suite reads the Pages,
    // Keynote and Numbers formats but cannot write them.
    bool here;
    // The files that are already in a conversion's format.
    Already already;
    Offers offers;
    // The editor child that opens an editor; none for every other action (Markup opens a copy in the user's
    // own application, sharing hands the files over from the ring).
    std::optional<EditorExecutable::Kind> editor = std::nullopt;
};

// Every row, in catalogue order (the fallback order of every list of actions).
std::span<const Row> rows();
const Row &row(DropAction action);

} // namespace ActionTable
