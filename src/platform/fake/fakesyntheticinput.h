#pragma once

#include "platform/syntheticinput.h"

#include <QStringList>

#include <functional>

namespace platform {

// Synthetic input in memory: every request is recorded ("move x y", "button left down x y",
// "key 49 down 0x80000", "type é", "release all"), and `posted` runs after each so a test can react as
// the desktop would (open a fake ring on the shortcut).
class FakeSyntheticInput final : public SyntheticInput {
public:
    QStringList log;
    bool available = true;
    geo::Point pointer;
    std::function<void(const QString &entry)> posted;

    bool isAvailable() override { return available; }
    bool move(geo::Point point) override
    {
        pointer = point;
        return record(QStringLiteral("move %1 %2").arg(point.x).arg(point.y));
    }
    bool button(Button b, bool down, geo::Point point) override
    {
        pointer = point;
        const char *name = b == Button::left ? "left" : b == Button::right ? "right" : "middle";
        return record(QStringLiteral("button %1 %2 %3 %4")
                          .arg(QLatin1String(name), QLatin1String(down ? "down" : "up"))
                          .arg(point.x)
                          .arg(point.y));
    }
    bool key(int code, bool down, quint32 flags) override
    {
        return record(QStringLiteral("key %1 %2 0x%3").arg(code).arg(QLatin1String(down ? "down" : "up")).arg(flags, 0, 16));
    }
    bool type(const QString &grapheme) override { return record(QStringLiteral("type ") + grapheme); }
    void releaseAll() override { record(QStringLiteral("release all")); }

private:
    bool record(const QString &entry)
    {
        log << entry;
        if (posted)
            posted(entry);
        return available;
    }
};

} // namespace platform
