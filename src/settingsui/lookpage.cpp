/*
 * Lets the user choose how the ring looks and shows the result in a live preview. Stored settings
 * are the only record of the choices: a handler writes its one value and calls refresh(), which
 * reads the values back and passes them to the pickers, the notes and the preview. No handler
 * updates another widget directly, so a new control needs the same write and refresh, plus a line
 * in refresh().
 */
#include "settingsui/lookpage.h"

#include "ring/localization.h"
#include "ring/settings.h"
#include "ring/brand.h"
#include "ringview/ringpreview.h"
#include "settingsui/pagerules.h"
#include "settingsui/settingsfields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

RingStyle storedStyle()
{
    return SettingsFields::enumValue<RingStyle>(QLatin1String(Settings::ringStyleKey));
}

} // namespace

LookPage::LookPage(const std::optional<QList<RingApp>> &previewApps, QWidget *parent) : FormPage(parent)
{
    FormSection *preview = addSection();
    // Without margins the preview reaches the edges of its plate.
    preview->rows()->setContentsMargins(0, 0, 0, 0);
    m_preview = RingPreview{}.makeView(preview, previewApps);
    preview->add(m_preview);

    FormSection *style = addSection();
    // Only the available styles become items, so a stored style may have none; refresh() deals
    // with that case.
    m_style = picker(availableStyles());
    style->addLabelled(L(QStringLiteral("Style")), m_style);
    m_styleNote = note(QString(), style);
    style->add(m_styleNote);
    connect(m_style, &QComboBox::activated, this, [this](int index) {
        SettingsFields::write(QLatin1String(Settings::ringStyleKey), m_style->itemData(index).toString());
        refresh();
    });

    FormSection *size = addSection();
    m_size = picker(allCases<RingIconSize>());
    size->addLabelled(L(QStringLiteral("Icon size")), m_size);
    size->add(note(L(QStringLiteral("How big the apps on the ring are. With fewer apps on the ring, they're bigger still.")), size));
    connect(m_size, &QComboBox::activated, this, [this](int index) {
        SettingsFields::write(QLatin1String(Settings::iconSizeKey), m_size->itemData(index).toString());
        refresh();
    });

    FormSection *background = addSection();
    m_background = picker(allCases<RingBackground>());
    m_backgroundRow = background->addLabelled(L(QStringLiteral("Background")), m_background);
    m_backgroundNote = note(QString(), background);
    background->add(m_backgroundNote);
    connect(m_background, &QComboBox::activated, this, [this](int index) {
        // The key depends on the style, which may have changed since the page was built, so it is
        // looked up at the moment of the choice.
        SettingsFields::write(LookRules::backgroundKey(storedStyle()), m_background->itemData(index).toString());
        refresh();
    });
    auto *outline = new QCheckBox(L(QStringLiteral("Use Outline for accessibility")), background);
    // Set before the connection is made, so showing the stored value does not write it again.
    outline->setChecked(SettingsFields::boolValue(QLatin1String(Settings::accessibleOutlineKey)));
    background->add(outline);
    background->add(note(L(QStringLiteral("Switches to Outline while your desktop's high-contrast setting is on.")), background));
    connect(outline, &QCheckBox::toggled, this, [this](bool on) {
        SettingsFields::write(QLatin1String(Settings::accessibleOutlineKey), on);
        refresh();
    });

    refresh();
}

void LookPage::changeEvent(QEvent *event)
{
    // The preview's dark or light look comes from the palette, so a change of theme must rebuild
    // it.
    if (event->type() == QEvent::PaletteChange)
        refresh();
    FormPage::changeEvent(event);
}

void LookPage::refresh()
{
    // changeEvent() can call this while the constructor is still running. The background note is
    // the last widget made of those used here, so once it exists the others do too.
    if (!m_backgroundNote)
        return;
    const RingStyle style = storedStyle();
    // A stored look this system cannot draw shows as the look the ring draws in its place.
    selectData(m_style, toRaw(isAvailable(style) ? style : RingStyle::glass));
    m_styleNote->setText(detail(isAvailable(style) ? style : RingStyle::glass));
    const RingIconSize size = SettingsFields::enumValue<RingIconSize>(QLatin1String(Settings::iconSizeKey));
    selectData(m_size, toRaw(size));

    // Row and note are hidden together when the style offers no background. The background is
    // still read below and handed to the preview.
    const bool choice = hasBackgroundChoice(style);
    m_backgroundRow->setVisible(choice);
    m_backgroundNote->setVisible(choice);
    const RingBackground background = SettingsFields::enumValue<RingBackground>(LookRules::backgroundKey(style));
    selectData(m_background, toRaw(background));
    m_backgroundNote->setText(LookRules::backgroundNote(background));

    RingPreview look;
    // The preview gets the style as stored, whereas the picker above shows glass in place of an
    // unavailable one.
    look.style = style;
    look.background = background;
    look.accessibleOutline = SettingsFields::boolValue(QLatin1String(Settings::accessibleOutlineKey));
    look.dark = Brand::isDark(palette());
    look.iconSize = size;
    look.update(*m_preview);
    m_preview->update();
}
