#pragma once

#include "ring/ringapp.h"
#include "settingsui/formparts.h"

#include <QList>

#include <optional>

class QComboBox;
class QLabel;
class RingPreviewView;

// The Look page: the live ring preview, the style with its note, the icon size, the background of the two
// looks that offer one, and the switch to Outline for accessibility.
class LookPage final : public FormPage {
    Q_OBJECT
public:
    // `previewApps`: entries the preview shows instead of the ring's own; none: the ring's own.
    explicit LookPage(const std::optional<QList<RingApp>> &previewApps = std::nullopt, QWidget *parent = nullptr);

    QComboBox *stylePicker() const { return m_style; }
    QComboBox *backgroundPicker() const { return m_background; }
    QWidget *backgroundRow() const { return m_backgroundRow; }
    RingPreviewView *preview() const { return m_preview; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    RingPreviewView *m_preview = nullptr;
    QComboBox *m_style = nullptr;
    QLabel *m_styleNote = nullptr;
    QComboBox *m_size = nullptr;
    QWidget *m_backgroundRow = nullptr;
    QComboBox *m_background = nullptr;
    QLabel *m_backgroundNote = nullptr;
};
