#pragma once

#include "drop/resultnote.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

// One note on screen: a frameless panel over every window and on every Desktop that never takes focus
// (override-redirect, as a popup menu is). It shows the program's icon, the text in two lines at most, a
// spinner while working or a Show button for a result's files, and a close button while the pointer is over
// it.
class NotePanel final : public QWidget, public ResultNote::Surface {
    Q_OBJECT
public:
    explicit NotePanel(ResultNote::Events events, bool dark);
    ~NotePanel() override;

    geo::Size labelSize(const QString &text) override;
    void present(const ResultNote::Content &content, const geo::Rect &frame) override;
    void close() override;

    // The text as the label shows it: wrapped at 288 points into two lines at most, the last one cut short
    // with an ellipsis when more would follow.
    static QString fitted(const QString &text, const QFont &font);
    static QFont labelFont();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    class Button;

    ResultNote::Events m_events;
    bool m_dark = false;
    bool m_working = false;
    QLabel *m_label = nullptr;
    QPushButton *m_show = nullptr;
    Button *m_close = nullptr;
    QTimer m_spin;
    int m_spinStep = 0;
};
