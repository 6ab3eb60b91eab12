#pragma once

#include <QObject>

class ShortcutRecorder;

// Hands this application's key events to a recording ShortcutRecorder for as long as it exists: it watches
// the whole application, as the window that shows the recorder and every other window of ours would
// otherwise see the keys. A key press goes to the recorder and to nobody else (no window, no shortcut of a
// menu); the presses and releases of modifier keys tell it which modifiers are held and then go on unchanged.
class RecorderKeyFilter final : public QObject {
    Q_OBJECT
public:
    explicit RecorderKeyFilter(ShortcutRecorder &recorder);
    ~RecorderKeyFilter() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ShortcutRecorder &m_recorder;
};
