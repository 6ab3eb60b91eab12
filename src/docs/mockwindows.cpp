/*
 * Draws a 1280 × 800 picture of an invented application window, with grey bars standing in for
 * most of its text. The entry point picks a palette, paints the empty window with its title bar,
 * then lets one routine per kind of window fill the area below. These routines share a small
 * helper that bundles the canvas, the painter and the palette, and they place everything at fixed
 * coordinates with the origin at the bottom left and y up. Later shapes cover earlier ones, so the
 * order of calls matters. Web windows also derive their address and heading from the window title.
 */
#include "docs/mockwindows.h"

#include "docs/docspaint.h"
#include "docs/docstexts.h"
#include "ring/brand.h"
#include "ringview/canvas/draw.h"
#include "ringview/canvas/paintercanvas.h"

#include <QColorSpace>
#include <QPainter>

namespace DocsShots {

namespace {

using DocsPaint::Named;

constexpr int pictureWidth = 1280;
constexpr int pictureHeight = 800;

// The six greys of a mock window, as white levels.
struct Palette {
    // palette() fills these by position, so a colour added or moved here must move in both of its
    // lists too.
    QColor background, titleBar, primary, secondary, bar, sidebar;
    // Kept beside the greys so that the routines can ask DocsPaint::named for the matching variant
    // of a named colour.
    bool dark = false;
};

Palette palette(bool dark)
{
    if (dark)
        return {Draw::white(0.12), Draw::white(0.17), Draw::white(0.92), Draw::white(0.55), Draw::white(0.24),
                Draw::white(0.15), true};
    return {Draw::white(1.0), Draw::white(0.95), Draw::white(0.1), Draw::white(0.5), Draw::white(0.9),
            Draw::white(0.965), false};
}

// Holds references only, so the canvas, the painter and the palette must all outlive it; sketch()
// declares them first for that reason.
struct Sketcher {
    Canvas &canvas;
    QPainter &painter;
    const Palette &p;

    void rect(const geo::Rect &r, const QColor &c) { canvas.fill(Draw::roundedRect(r, 0), c); }
    void bar(const geo::Rect &r, double radius, const QColor &c) { canvas.fill(Draw::roundedRect(r, radius), c); }
    void text(const QString &t, const geo::Rect &box, double size, QFont::Weight weight, const QColor &c)
    {
        DocsPaint::textIn(canvas, t, box, DocsPaint::font(size, weight), c);
    }
    // 744 is the lower edge of the title bar, so the sidebar stops just beneath it.
    void sidebar(double width) { rect({0, 0, width, 744}, p.sidebar); }
    void list(const QStringList &names)
    {
        // Rows run downwards in steps of 40, because y grows upwards: the third name sits at 691.3
        // - 80 = 611.3.
        for (int i = 0; i < names.size(); ++i)
            text(names[i], {30, 691.3 - 40 * i, 900, 26.6}, 19, QFont::Normal, p.primary);
    }
    // Pairs `ys` and `widths` by index, with `ys` setting the count; `widths` must be at least as
    // long.
    void bars(double x, const QList<double> &ys, const QList<double> &widths, double height, double radius)
    {
        for (int i = 0; i < ys.size(); ++i)
            bar({x, ys[i], widths[i], height}, radius, p.bar);
    }
    void gradient(const geo::Rect &r, double radius, const QColor &from, const QColor &to, double angle)
    {
        // Goes to the painter directly and not through the canvas, so the y-up coordinates have to
        // be set up here with the picture's height.
        DocsPaint::fillLinear(painter, DocsPaint::yUp(painter, pictureHeight), Draw::roundedRect(r, radius), from, to, angle);
    }
};

// A Linux window's title bar: the title in the middle, and on the right the buttons that minimise, maximise
// and close the window, drawn as thin symbols (the close button on a round plate).
void frame(Sketcher &s, const QString &title)
{
    // Covers the whole picture, so frame() has to run before anything is drawn into the window.
    s.rect({0, 0, pictureWidth, pictureHeight}, s.p.background);
    s.rect({0, 744, pictureWidth, 56}, s.p.titleBar);
    DocsPaint::textIn(s.canvas, title, {220, 759.3, pictureWidth - 440.0, 26.6}, DocsPaint::font(19, QFont::DemiBold),
                      s.p.secondary, Qt::AlignHCenter);
    // 772 is the middle of the title bar, 744 + 56 / 2; the three button centres lie 42 apart at x
    // = 1162, 1204 and 1246.
    const double y = 772, r = 7;
    const QColor ink = s.p.primary;
    const geo::Point minimise{pictureWidth - 118.0, y}, maximise{pictureWidth - 76.0, y}, close{pictureWidth - 34.0, y};
    s.canvas.stroke(Draw::line({minimise.x - r, minimise.y - r + 1}, {minimise.x + r, minimise.y - r + 1}), ink, 2, {},
                    Qt::RoundCap);
    s.canvas.stroke(Draw::roundedRect({maximise.x - r, maximise.y - r, 2 * r, 2 * r}, 2), ink, 2, {}, Qt::RoundCap);
    // The plate goes down before the two strokes of the cross, which it would otherwise hide.
    s.canvas.fill(Draw::circle(close, 14), s.p.bar);
    s.canvas.stroke(Draw::line({close.x - 5, close.y - 5}, {close.x + 5, close.y + 5}), ink, 2, {}, Qt::RoundCap);
    s.canvas.stroke(Draw::line({close.x - 5, close.y + 5}, {close.x + 5, close.y - 5}), ink, 2, {}, Qt::RoundCap);
}

void notes(Sketcher &s, const QString &title)
{
    s.sidebar(330);
    s.bar({16, 650, 298, 74}, 10, QColor::fromRgbF(0.97f, 0.79f, 0.28f));
    // The selected note's title stays dark in both palettes because the yellow plate under it
    // doesn't change.
    s.text(title, {32, 688, 270, 28}, 20, QFont::DemiBold, Draw::white(0.15));
    const QStringList others{QStringLiteral("Pricing ideas"), QStringLiteral("Trip to ") + city(), QStringLiteral("Podcast notes")};
    for (int i = 0; i < others.size(); ++i) {
        s.text(others[i], {32, 598.0 - 80 * i, 270, 28}, 20, QFont::DemiBold, s.p.primary);
        s.bar({32, 584.0 - 80 * i, 200, 10}, 5, s.p.bar);
    }
    s.text(title, {380, 650.6, 860, 53.2}, 38, QFont::Bold, s.p.primary);
    const double widths[] = {520, 440, 600, 380, 560, 470, 300};
    const QColor yellow = DocsPaint::named(Named::yellow, s.p.dark);
    for (int i = 0; i < 7; ++i) {
        // The box is given by its lower left corner plus the radius of 11: row 0 is centred at
        // (393, 599), level with its bar, which spans 593 to 606.
        const QPainterPath box = Draw::circle({382 + 11, 588.0 - 54 * i + 11}, 11);
        // The first two entries are shown ticked off: filled and outlined in yellow, while the
        // rest get a grey outline only.
        const bool done = i < 2;
        if (done)
            s.canvas.fill(box, yellow);
        s.canvas.stroke(box, done ? yellow : s.p.secondary, 2);
        s.bar({424, 593.0 - 54 * i, widths[i], 13}, 6, s.p.bar);
    }
}

void mail(Sketcher &s)
{
    s.sidebar(230);
    s.list({QStringLiteral("Inbox"), QStringLiteral("VIP"), QStringLiteral("Flagged"), QStringLiteral("Drafts"),
            QStringLiteral("Sent"), QStringLiteral("Archive")});
    const std::pair<const char *, const char *> messages[] = {
        {"Maya Lindqvist", "Design review moved to Thursday"},
        {"Tomás Ferreira", "Re: Beta feedback"},
        {"Northbank", "Your statement is ready"},
        {"Build bot", "All checks passed"},
        {"Priya Raman", "Photos from the offsite"},
    };
    // The plate behind the selected first message, painted before the loop so that the message's
    // text lands on top. It spans y 628 to 732, and the messages are 112 apart, so it stays clear
    // of the second one.
    s.bar({240, 628, 400, 104}, 10, Draw::withAlpha(DocsPaint::named(Named::accent, s.p.dark), 0.9));
    for (int i = 0; i < 5; ++i) {
        const bool selected = i == 0;
        const QColor ink = selected ? Draw::white(1) : s.p.primary;
        s.text(QString::fromUtf8(messages[i].first), {262, 699.3 - 112 * i, 360, 26.6}, 19, QFont::Bold, ink);
        s.text(QString::fromUtf8(messages[i].second), {262, 671.9 - 112 * i, 360, 23.8}, 17, QFont::Normal, ink);
        s.bar({262, 650.0 - 112 * i, 320, 10}, 5, selected ? Draw::white(1, 0.5) : s.p.bar);
    }
    // The reading pane repeats the first message, the one shown as selected; moving the selection
    // means changing the plate, `selected` and these two lines together.
    s.text(QString::fromUtf8(messages[0].second), {680, 679.6, 580, 39.2}, 28, QFont::Bold, s.p.primary);
    s.text(QString::fromUtf8(messages[0].first), {680, 643.3, 900, 26.6}, 19, QFont::DemiBold, s.p.primary);
    s.bars(680, {598, 568, 538, 508, 478, 448, 418}, {540, 500, 560, 380, 520, 460, 300}, 12, 5);
}

void code(Sketcher &s)
{
    s.sidebar(260);
    const double sideWidths[] = {150, 120, 170, 110, 140, 160};
    for (int i = 0; i < 12; ++i)
        s.bar({28 + 18.0 * (i % 3), 705.0 - 34 * i, sideWidths[i % 6], 11}, 5, s.p.bar);
    const Named tokens[] = {Named::purple, Named::blue, Named::green, Named::orange, Named::teal, Named::yellow};
    const QFont numbers = DocsPaint::mono(15);
    for (int n = 0; n < 20; ++n) {
        DocsPaint::textIn(s.canvas, QString::number(n + 1), {290, 704.5 - 33 * n, 900, 21}, numbers, s.p.secondary);
        // Gives 2 to 5 tokens from the line number alone, so each run draws the same code: n = 0
        // gives 52 % 4 + 2 = 2, and n = 1 gives 83 % 4 + 2 = 5.
        const int t = ((52 + 31 * n) % 4) + 2;
        double x = 340 + 28 * (n % 4);
        for (int k = 0; k < t; ++k) {
            // Widths range from 40 to 159. For n = 1 the first two are 71 and 88, so tokens start
            // at x = 368, 451 and 551. Even five of the widest would end at 1211, inside the
            // picture's 1280.
            const double w = 40 + ((31 * n + 17 * k) % 120);
            // The dark variants are fixed here because sketch() gives code windows the dark
            // palette in every case. Stepping by 2 through six colours keeps a line to three of
            // them: even n takes purple, green and teal, odd n blue, orange and yellow.
            s.bar({x, 706.0 - 33 * n, w, 12}, 5, Draw::withAlpha(DocsPaint::named(tokens[(n + 2 * k) % 6], true), 0.8));
            x += w + 12;
        }
    }
}

void terminal(Sketcher &s)
{
    const QString prompt = QStringLiteral("~/src/ondrel % ");
    const QStringList lines{
        QStringLiteral("Last login: Thu Oct 22 09:12:04 on pts/0"),
        prompt + QStringLiteral("git status --short"),
        QStringLiteral(" M src/ringview/ringview.cpp"),
        prompt + QStringLiteral("scripts/build"),
        QStringLiteral("Built build/src/ondrel"),
        prompt + QStringLiteral("ctest -R ringview"),
        QStringLiteral("PASS tests_ringview (42 tests, 0.84 s)"),
        QStringLiteral("100% tests passed, 0 tests failed out of 42"),
        prompt + QStringLiteral("█"),
    };
    const QColor green = QColor::fromRgbF(0.5f, 0.85f, 0.48f);
    // One colour per entry of `lines`, in the same order: prompts green, output in the primary
    // grey. A line added above needs a colour here, or the loop reads past the end.
    const QColor colours[] = {s.p.secondary, green, s.p.primary, green, s.p.primary, green, s.p.primary, s.p.primary, green};
    const QFont font = DocsPaint::mono(22);
    for (int i = 0; i < lines.size(); ++i)
        DocsPaint::textIn(s.canvas, lines[i], {30, 691.4 - 40 * i, 1200, 30.8}, font, colours[i]);
}

void photos(Sketcher &s)
{
    s.sidebar(230);
    s.list({QStringLiteral("Library"), QStringLiteral("Favorites"), QStringLiteral("Recently Saved"), city(),
            QStringLiteral("Offsite")});
    const std::pair<Named, Named> tiles[] = {
        {Named::orange, Named::pink}, {Named::teal, Named::blue},   {Named::yellow, Named::orange},
        {Named::green, Named::teal},  {Named::purple, Named::indigo}, {Named::pink, Named::red},
        {Named::cyan, Named::blue},   {Named::yellow, Named::green},
    };
    for (int j = 0; j < 8; ++j) {
        // Two rows of four tiles with gaps of 10 both ways: columns step by 245 + 10, and the
        // lower row's top edge is 214 + 245 = 459 against 469. The last column ends at 1260.
        const geo::Rect r{250 + 255.0 * (j % 4), j < 4 ? 469.0 : 214.0, 245, 245};
        s.gradient(r, 0, DocsPaint::named(tiles[j].first, s.p.dark), DocsPaint::named(tiles[j].second, s.p.dark), -90);
    }
}

void web(Sketcher &s, const QString &title, const Sketch &sketch)
{
    // The address field lies below the title bar, from y 700 to 734, and is filled before its
    // text.
    s.bar({380, 700, 520, 34}, 10, s.p.bar);
    const QFont small = DocsPaint::font(17, QFont::Normal);
    s.canvas.text({address(title)}, {380, 704, 520, 24}, small, s.p.secondary, Qt::AlignHCenter);
    s.gradient({60, 400, 1160, 250}, 18, sketch.from, sketch.to, -20);
    s.text(webHeading(title), {60, 310.2, 900, 64.4}, 46, QFont::Bold, s.p.primary);
    s.bars(60, {279, 253, 227, 201, 175, 149}, {1080, 1000, 1120, 760, 980, 600}, 11, 5);
}

} // namespace

// Tests the two site pages by their exact title and the two encyclopedia articles by how their
// title begins, so whatever follows " - " there is free. Other titles get the placeholder domain.
QString address(const QString &title)
{
    const QString site = DocsTexts::webAddress();
    const QString wiki = DocsTexts::encyclopedia().toLower() + QStringLiteral(".org/wiki/");
    if (title == homePageTitle())
        return site;
    if (title == quickstartTitle())
        return site + QStringLiteral("/docs/quickstart");
    if (title.startsWith(city() + QStringLiteral(" - ")))
        return wiki + city();
    if (title.startsWith(QStringLiteral("Dock (software) - ")))
        return wiki + QStringLiteral("Dock_(software)");
    return QStringLiteral("example.com");
}

// Keeps what stands before the first em dash or hyphen, including a space in front of it: "Dock
// (software) - " and more is cut at index 16, giving "Dock (software) ". A title with neither is
// returned whole.
QString webHeading(const QString &title)
{
    const qsizetype dash = title.indexOf(QChar(0x2014)), hyphen = title.indexOf(QLatin1Char('-'));
    qsizetype cut = -1;
    if (dash >= 0 && hyphen >= 0)
        cut = std::min(dash, hyphen);
    else
        cut = std::max(dash, hyphen);
    return cut < 0 ? title : title.left(cut);
}

QImage sketch(const QString &title, const Sketch &sketch, bool dark)
{
    using K = Sketch::Kind;
    // Code and terminal windows look dark even on a light desktop.
    const bool darkPalette = dark || sketch.kind == K::code || sketch.kind == K::terminal;
    const Palette p = palette(darkPalette);
    QImage image(pictureWidth, pictureHeight, QImage::Format_ARGB32_Premultiplied);
    image.setColorSpace(QColorSpace::SRgb);
    // A new QImage holds uninitialised memory, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    {
        PainterCanvas canvas(painter, pictureHeight);
        Sketcher s{canvas, painter, p};
        frame(s, title);
        // The chosen routine adds only the contents; a kind without a case would leave the bare
        // window.
        switch (sketch.kind) {
        case K::notes: notes(s, title); break;
        case K::mail: mail(s); break;
        case K::code: code(s); break;
        case K::terminal: terminal(s); break;
        case K::photos: photos(s); break;
        case K::web: web(s, title, sketch); break;
        }
    }
    // Painting must be finished before the image is handed out, since the painter still refers to
    // it.
    painter.end();
    return image;
}

} // namespace DocsShots
