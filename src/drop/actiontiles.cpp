/*
 * Builds the recipe for each drop tile and leaves the drawing to ActionTile::image. A single
 * action takes its colour from tint() and either its label or its symbol from the DropAction; a
 * group tile picks its colour and content from the group and, for conversions, from the extensions
 * of the dragged files. Nothing is cached, so every call draws anew and the caller chooses light
 * or dark each time.
 */
#include "drop/actiontiles.h"

#include "drop/actiontile.h"

#include <QFileInfo>
#include <QPixmap>
#include <QSet>

namespace ActionTiles {

namespace {

using F = DropAction::Family;

} // namespace

QColor tint(DropAction::Family family, bool dark)
{
    // The adaptive system colours as their light and dark shades; the four fixed colours stay as they are.
    auto adaptive = [dark](QRgb light, QRgb darkShade) { return QColor::fromRgb(dark ? darkShade : light); };
    switch (family) {
    case F::image: return adaptive(0x007AFF, 0x0A84FF);
    case F::pdf: return adaptive(0xFF3B30, 0xFF453A);
    case F::video: return adaptive(0xFF9500, 0xFF9F0A);
    case F::audio: return adaptive(0xFF2D55, 0xFF375F);
    case F::document: return QColor::fromRgbF(0.2f, 0.42f, 0.78f);
    case F::subtitles: return adaptive(0xA2845E, 0xAC8E68);
    case F::slides: return QColor::fromRgbF(0.92f, 0.45f, 0.1f);
    case F::sheet: return QColor::fromRgbF(0.13f, 0.62f, 0.32f);
    case F::edit: return adaptive(0x5856D6, 0x5E5CE6);
    case F::text: return adaptive(0xAF52DE, 0xBF5AF2);
    case F::archive: return adaptive(0x8E8E93, 0x98989D);
    case F::airDrop: return QColor::fromRgbF(0.0f, 0.55f, 0.86f);
    case F::mail: return adaptive(0x007AFF, 0x0A84FF);
    case F::messages: return adaptive(0x34C759, 0x30D158);
    }
    // A family value with no case above ends up grey, so a new family needs its own case to get a
    // colour.
    return Qt::gray;
}

QImage icon(DropAction action, bool dark, int pixels)
{
    // A conversion shows its format's name, a tool its symbol.
    ActionTile::Ingredients tile;
    tile.tint = tint(action.family(), dark);
    tile.dark = dark;
    if (action.group() == DropAction::Group::convert)
        tile.label = action.label();
    else
        tile.symbol = action.symbol();
    return ActionTile::image(tile, pixels);
}

QImage groupImage(DropAction::Group group, bool dark, const QList<QUrl> &files, int pixels)
{
    ActionTile::Ingredients tile;
    tile.dark = dark;
    if (group == DropAction::Group::tools) {
        tile.symbol = QStringLiteral("wrench.and.screwdriver");
        tile.tint = tint(DropAction::Family::edit, dark); // indigo
    } else {
        tile.tint = dark ? QColor::fromRgb(0x40C8E0) : QColor::fromRgb(0x30B0C7); // teal
        QSet<QString> extensions;
        for (const QUrl &file : files)
            extensions.insert(QFileInfo(file.path()).suffix().toUpper());
        // Upper case makes a.png and b.PNG one entry, "PNG". A file without an extension adds an
        // empty entry: alone it gives no label, and beside a PNG it makes two entries and so the
        // two arrows.
        const QString only = extensions.size() == 1 ? *extensions.cbegin() : QString();
        // Short names alone go over the arrow: "JPEG" has four characters and fits, "NUMBERS" has
        // seven and gets the two arrows.
        if (!only.isEmpty() && only.size() <= 5) {
            tile.symbol = QStringLiteral("arrow.right");
            tile.label = only;
            tile.wordFirst = true;
        } else {
            tile.symbol = QStringLiteral("arrow.left.arrow.right");
        }
    }
    return ActionTile::image(tile, pixels);
}

QIcon groupIcon(DropAction::Group group, bool dark, const QList<QUrl> &files)
{
    return QIcon(QPixmap::fromImage(groupImage(group, dark, files, 256)));
}

} // namespace ActionTiles
