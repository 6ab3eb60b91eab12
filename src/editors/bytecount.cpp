#include "editors/bytecount.h"

#include "ring/localization.h"

#include <cmath>
#include <cstdint>

namespace ByteCount {

QString text(double bytes)
{
    const double whole = std::isfinite(bytes) ? std::trunc(bytes) : 0;
    const double magnitude = std::abs(whole);
    if (magnitude == 0)
        return L(QStringLiteral("Zero KB"));
    if (magnitude < 1000)
        return magnitude == 1 ? L(QStringLiteral("%@ byte"), QString::number(qint64(whole)))
                              : L(QStringLiteral("%@ bytes"), QString::number(qint64(whole)));
    struct Unit {
        const char *name;
        double size;
        int decimals;
    };
    static constexpr Unit units[] = {{"KB", 1e3, 0}, {"MB", 1e6, 1}, {"GB", 1e9, 2}, {"TB", 1e12, 2}, {"PB", 1e15, 2}};
    const Unit *unit = &units[0];
    for (const Unit &u : units) {
        // A count that rounds up to the next unit is written in it ("1 MB", never "1,000 KB").
        const double scale = std::pow(10.0, u.decimals);
        if (std::round(magnitude / u.size * scale) / scale >= 1)
            unit = &u;
    }
    const double scale = std::pow(10.0, unit->decimals);
    double value = std::round(whole / unit->size * scale) / scale;
    if (std::abs(value) >= 1000 && unit != &units[std::size(units) - 1]) {
        ++unit;
        value = std::round(whole / unit->size * 100) / 100;
    }
    QString number = QString::number(value, 'f', unit->decimals);
    if (number.contains(u'.')) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u'.'))
            number.chop(1);
    }
    return number + u' ' + QLatin1String(unit->name);
}

} // namespace ByteCount
