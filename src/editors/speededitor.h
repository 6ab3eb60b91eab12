#pragma once

#include "editors/videoeditor.h"

#include <QList>

class QAbstractButton;
class QPushButton;

// The speed editor's window: the movie playing at the speed picked (0.25×, 0.5×, 1.5×, 2× or 4×) and Save,
// which writes "<name> (<speed>x speed).<ext>", every track lasting 1/speed as long and the sound's pitch
// kept.
class SpeedEditor final : public VideoEditor {
    Q_OBJECT
public:
    SpeedEditor(const QString &source, const std::optional<QString> &into, Services services);

    static const QList<float> speeds;
    // "2×", "0.25×": the shortest text that reads back as the factor.
    static QString label(float factor);
    // The name's suffix of a copy at `factor`: "2x speed", with a plain x.
    static QString suffix(float factor);

    // The speed picked.
    float speed() const { return speeds[m_picked]; }
    void pick(int index);
    void saveCopy();

    QAbstractButton *choice(int index) const;
    QPushButton *saveButton() const { return m_save; }

private:
    QWidget *m_picker = nullptr;
    QPushButton *m_save = nullptr;
    int m_picked = 3;
};
