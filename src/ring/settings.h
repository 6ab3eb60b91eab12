#pragma once

#include "ring/settingsenums.h"
#include "ring/settingsschema.h"

#include <QString>

// Every user setting, read from the application's preferences at the moment of use; nothing is cached.
// The keys, their factory values and their read rules are the rows of the settings schema
// (settingsschema.h): each getter is SettingsSchema::read() of its key, so the Settings window, which reads
// through the same rule, shows what the ring does. The windows copy writes a key as soon as a control
// changes; each process calls registerDefaults() once at start, before it reads anything. Nothing read here
// is ever written back.
namespace Settings {

// Registers the factory defaults of the schema's registered rows (20 keys) in the store's registration
// layer.
void registerDefaults();

WindowLayout windowLayout();
// The thumbnails setting as stored.
bool thumbnails();
// Thumbnails are on and window pictures may be captured (asked only when the setting is on).
bool showsThumbnails();
bool middleClick();
MouseButton mouseButton();
// The stored look; Liquid Glass reads as Glass where the system cannot draw it (the stored text stays).
RingStyle ringStyle();
// The background of a style: its row's rule for Vesk and Aura, the stored choice (else the style's standard
// one) for the others.
RingBackground background(RingStyle style);
AppSet appSet();
bool hideDock();
bool showPlaces();
bool accessibleOutline();
// Clamped into previewSizes on every read.
double previewSize();
bool movesPointer();
bool notificationBadges();
bool haptics();
bool doubleTapForLastApp();
CurrentAppPick currentAppPick();
RingIconSize iconSize();
// Where drop-action results go, and whether their folder may show on the ring (DropResultsFolder::onRing
// adds that it must exist and results must not go beside the files).
DropResults dropResults();
bool dropFolderOnRing();

// A choice by its key's rule: the case of the read raw value (the row's factory case for anything else).
template <class E>
E choice(const QString &key)
{
    const QVariant raw = SettingsSchema::read(key);
    std::optional<E> value;
    if constexpr (rawvalue::IntegerRaw<E>)
        value = fromRaw<E>(raw.toLongLong());
    else
        value = fromRaw<E>(raw.toString());
    return value.value_or(allCases<E>().first());
}

} // namespace Settings
