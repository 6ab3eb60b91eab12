#pragma once

// Every key stored in the application's own preferences domain, by name. The keys' types, factory values
// and read rules are the rows of the settings schema (settingsschema.h); this header only names them, so that
// any file of the model can name a key without depending on the settings' types.
namespace Settings {

// The settings of the Settings window.
inline constexpr const char *windowLayoutKey = "windowLayout";
inline constexpr const char *thumbnailsKey = "windowThumbnails";
inline constexpr const char *middleClickKey = "middleClickTrigger";
inline constexpr const char *ringStyleKey = "ringStyle";
inline constexpr const char *appSetKey = "apps";
inline constexpr const char *hideDockKey = "hideDock";
inline constexpr const char *placesKey = "showPlaces";
inline constexpr const char *accessibleOutlineKey = "outlineForAccessibility";
inline constexpr const char *previewSizeKey = "previewSize";
inline constexpr const char *movePointerKey = "movePointerToWindow";
inline constexpr const char *badgesKey = "notificationBadges";
inline constexpr const char *hapticsKey = "trackpadHaptics";
inline constexpr const char *doubleTapKey = "doubleTapForLastApp";
inline constexpr const char *currentAppPickKey = "pickingCurrentApp";
inline constexpr const char *mouseButtonKey = "mouseButton";
inline constexpr const char *iconSizeKey = "ringIconSize";
// The background of a style is stored under "background." followed by the style's raw value
// (Settings::backgroundKey); Vesk and Aura have rows.
inline constexpr const char *backgroundKeyPrefix = "background.";

// Where drop-action results go (a DropResults raw value), and whether their folder is shown on the ring.
inline constexpr const char *dropResultsKey = "dropResults";
inline constexpr const char *dropFolderOnRingKey = "dropFolderOnRing";

// The stored shortcut that opens the ring: a virtual key code, a modifier mask and the label shown for it.
// Not registered: while no key code and label are stored, the factory shortcut applies.
inline constexpr const char *shortcutKeyCodeKey = "shortcut.keyCode";
inline constexpr const char *shortcutModifiersKey = "shortcut.modifiers";
inline constexpr const char *shortcutLabelKey = "shortcut.label";

// The user's lists: the pinned apps and folders (an array of standardized paths) and the ring items (a JSON
// array as data).
inline constexpr const char *pinnedAppsKey = "pinnedApps";
inline constexpr const char *ringItemsKey = "ringItems";

// The application's own language (a one-element array of a language code), and the language the ring
// process runs its status menu in.
inline constexpr const char *chosenLanguageKey = "AppleLanguages";
inline constexpr const char *menuBarLanguageKey = "menuBarLanguage";

// The welcome guide: whether it was finished, and the step it was left at.
inline constexpr const char *onboardingDoneKey = "onboardingDone";
inline constexpr const char *onboardingStepKey = "onboardingStep";
// Whether updates are looked for on their own.
inline constexpr const char *updateChecksKey = "SUEnableAutomaticChecks";
// The probes: whether the memory probe also notes the process at rest (20 s after the close), how many
// seconds it stays after its report, and how many seconds the diagnostic probe waits before it reads again.
inline constexpr const char *probeRestKey = "probeRest";
inline constexpr const char *probeHoldKey = "probeHold";
inline constexpr const char *staleAfterKey = "staleAfter";

// Once-flags of the imports from earlier builds.
inline constexpr const char *migratedFromPrototypeKey = "migratedFromPrototype";
inline constexpr const char *migratedFromVeskKey = "migratedFromVesk";
// Keys of earlier builds, read to carry their values over: the Aura look's veil switch and the background
// of the look once called "halo".
inline constexpr const char *haloVeilKey = "haloVeil";
inline constexpr const char *haloBackgroundKey = "background.halo";

// The strength of the system glass's tint (0…1), read and never written.
inline constexpr const char *glassTintAmountKey = "NSGlassTintAmount";
// A photo the documentation renderers use as the dark desktop picture.
inline constexpr const char *docsDarkWallpaperKey = "docsDarkWallpaper";
// How many seconds a window picture counts as fresh; not registered: 3 s while nothing is stored. For
// probes and tests.
inline constexpr const char *probeFreshForKey = "probeFreshFor";
// A file path: when set at launch, the memory log appends a line there at each step of the ring.
inline constexpr const char *memoryLogKey = "memoryLog";

} // namespace Settings
