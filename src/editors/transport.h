#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QSlider;
class QToolButton;
class VideoPlayer;

// The control row under a stage: a frame back, play and pause, a frame on, a scrub slider and the time
// label, all bound to the stage's player. The label and slider follow the player 30 times a second while it
// plays and after every step or seek.
class Transport final : public QWidget {
    Q_OBJECT
public:
    explicit Transport(VideoPlayer &player, QWidget *parent = nullptr);

    // Seconds; 0 until the player has loaded, or when it cannot say.
    double duration() const { return m_duration; }
    void setDuration(double seconds);
    // The player's time.
    double now() const;

    // Shows the frame at `seconds` exactly (0 for times not after 0, the end for later ones) and refreshes
    // at once with the time asked for.
    void seek(double seconds);

    // The time format of the label: "m:ss.s" with whole minutes (not folded into hours); 0 for times that
    // are not finite or not after 0.
    static QString clock(double seconds);

    // The controls, for tests and the editors' own shortcuts.
    void playPause();
    void stepBack();
    void stepOn();
    QSlider *slider() const { return m_slider; }
    QLabel *timeLabel() const { return m_time; }
    QToolButton *playButton() const { return m_play; }

signals:
    // On every tick and after every seek, with the time in seconds.
    void timeChanged(double seconds);

private:
    void ticked(double seconds);
    void scrubbed();

    VideoPlayer &m_player;
    QToolButton *m_back = nullptr;
    QToolButton *m_play = nullptr;
    QToolButton *m_on = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_time = nullptr;
    QTimer m_observer;
    double m_duration = 0;
    bool m_refreshing = false;
};
