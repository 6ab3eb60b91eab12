#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// Where a site's icon may be found: the icons a page declares in its link tags, and the conventional
// touch-icon path that many sites serve without declaring it.
struct IconCandidate {
    QUrl url;
    // Pixels on the longer side, as the page declares it or as assumed for the kind of link.
    qint64 size = 0;

    friend bool operator==(const IconCandidate &, const IconCandidate &) = default;
};

namespace RingItems {

// Size assumed for touch icons (declared without sizes, and the conventional path).
inline constexpr qint64 touchIconSize = 180;
// Size assumed for any other icon link without a usable sizes attribute.
inline constexpr qint64 plainIconSize = 32;

// The icon links of a page in page order, resolved against `base` (the page's URL after redirects).
// Mask icons, SVG files and inline data: images are left out: they cannot make a tile.
QList<IconCandidate> declaredIcons(const QString &page, const QUrl &base);

// The order in which a fetch tries the candidates: the declared icons followed by the touch-icon path
// resolved against the site's own URL, largest first; equal sizes keep their order, and a URL that came
// up before is dropped, so each URL is asked for once.
QList<IconCandidate> candidatesToTry(const QList<IconCandidate> &declared, const QUrl &site);

} // namespace RingItems
