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
    // The unit is the largest one the count reaches; only a count that rounds to 1,000 at that unit's
    // precision is written in the next one ("1 MB" for 999,500 bytes, never "1,000 KB"), so 950,000 bytes
    // stay "950 KB".
    const Unit *unit = &units[0];
    for (const Unit &u : units) {
        if (magnitude >= u.size)
            unit = &u;
    }
    const auto rounded = [&](const Unit &u) {
        const double scale = std::pow(10.0, u.decimals);
        return std::round(whole / u.size * scale) / scale;
    };
    double value = rounded(*unit);
    if (std::abs(value) >= 1000 && unit != &units[std::size(units) - 1]) {
        ++unit;
        value = rounded(*unit);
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
