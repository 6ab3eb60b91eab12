#pragma once

#include "geo/point.h"
#include "geo/rect.h"
#include "geo/size.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// The small floating notes that tell what a drop did: a working note (a spinner, the action's progress text
// and a Cancel control) while a job runs, then a result note (one or two lines and, when files were made, a
// Show button). A note stands next to the drop point over every window, never takes focus, hides itself a
// few seconds after its result, stays while the pointer is over it and can be closed by hand.
//
// Every job keeps its own note: notes of jobs that run at the same time stand one above the other instead of
// replacing each other, so each stays visible and can be cancelled. The logic lives here; the panels are
// made through Services, so that tests drive it with a fake clock and fake panels. Main thread only.
class ResultNote final {
public:
    struct Content {
        QString text;
        QStringList files;     // a result's outputs, for the Show button
        bool working = false;  // spinner, no Show button
        bool cancellable = false; // the close button cancels the job
        friend bool operator==(const Content &, const Content &) = default;
    };

    // What the user does to one panel.
    struct Events {
        std::function<void()> close;  // the close (or Cancel) button
        std::function<void()> show;   // the Show button
        std::function<void(bool inside)> hover;
    };

    // One note's panel on screen.
    class Surface {
    public:
        virtual ~Surface() = default;
        // The label's size for the text, in whole points: at most 288 points wide, at most two lines.
        virtual geo::Size labelSize(const QString &text) = 0;
        // Lays the panel out for the content and shows it at the frame (screen points, y up).
        virtual void present(const Content &content, const geo::Rect &frame) = 0;
        // Takes the panel off the screen.
        virtual void close() = 0;
    };

    // One-shot timers on the main loop.
    class Clock {
    public:
        virtual ~Clock() = default;
        // Calls `fire` once after `seconds`; the number cancels it.
        virtual int after(double seconds, std::function<void()> fire) = 0;
        virtual void cancel(int timer) = 0;
    };

    // Timers of the main loop.
    static std::unique_ptr<Clock> mainLoopClock();

    struct Services {
        std::function<std::unique_ptr<Surface>(Events events)> makeSurface;
        // The visible frame of the screen that holds the point (else the primary screen); none without screens.
        std::function<std::optional<geo::Rect>(geo::Point)> area;
        // Shows the files in the file manager.
        std::function<void(const QStringList &files)> reveal;
        Clock *clock = nullptr;
    };

    static constexpr double workingDelay = 0.35;
    static constexpr double resultSeconds = 6;
    static constexpr double afterHover = 2;

    explicit ResultNote(Services services);
    ~ResultNote();

    // A result note at the point at once, hidden after 6 seconds.
    void show(const QString &text, const QStringList &files, geo::Point at);
    // A working note for a job: shown 0.35 s from now unless its first update or its result comes earlier.
    // Returns its number.
    int working(const QString &text, geo::Point at, std::function<void()> cancel);
    // The working note's new text, shown at once; nothing when the note was closed or cancelled.
    void update(int note, const QString &text);
    // Turns the working note into its result, hidden after `seconds`; nothing when the note was closed or
    // cancelled.
    void finish(int note, const QString &text, const QStringList &files, double seconds);

    // Where a note of that size goes for the point: centred under it (its top 34 points below), above it
    // when there is no room below, kept 10 points inside the area.
    static geo::Rect frame(geo::Size size, geo::Point point, const geo::Rect &area);
    // The note's size for its label and content.
    static geo::Size size(geo::Size label, const Content &content);

    // For tests: the notes on screen, by number.
    QList<int> shownNotes() const;
    std::optional<Content> content(int note) const;
    std::optional<geo::Rect> shownFrame(int note) const;
    // The user's acts on a shown note.
    void clickClose(int note);
    void clickShow(int note);
    void hover(int note, bool inside);

private:
    struct Note;
    void present(int number);
    void scheduleHide(int number, double seconds);
    void closeNote(int number);
    void forget(int number);

    Services m_s;
    int m_count = 0;
    std::map<int, std::unique_ptr<Note>> m_notes;
};
