#include "editors/transport.h"

#include "editors/videoplayer.h"
#include "ring/localization.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <cmath>

namespace {
// The slider counts milliseconds.
constexpr double unit = 1000;

// A button without its icon yet (see Transport's constructor); its size is the icon's all the same.
QToolButton *button(const QString &description, bool tooltip)
{
    auto *b = new QToolButton;
    b->setAutoRaise(true);
    b->setAccessibleName(description);
    if (tooltip)
        b->setToolTip(description);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

Transport::Transport(VideoPlayer &player, QWidget *parent) : QWidget(parent), m_player(player)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 4);
    m_back = button(L(QStringLiteral("A frame back")), true);
    m_play = button(L(QStringLiteral("Play")), false);
    m_on = button(L(QStringLiteral("A frame on")), true);
    // The style looks its icons up in the desktop's icon theme, which takes a while: done once the window is
    // shown, so that the window shows and the film's first picture is made at its size meanwhile.
    QTimer::singleShot(0, this, [this] {
        m_back->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
        m_on->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
        m_play->setIcon(style()->standardIcon(m_player.rate() == 0 ? QStyle::SP_MediaPlay : QStyle::SP_MediaPause));
    });
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setRange(0, int(unit));
    m_slider->setValue(0);
    m_slider->setTracking(true);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_time = new QLabel(QStringLiteral("0:00.0 / 0:00.0"));
    QFont small = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    small.setPointSizeF(std::max(small.pointSizeF(), font().pointSizeF() - 1));
    m_time->setFont(small);
    m_time->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(m_back);
    row->addWidget(m_play);
    row->addWidget(m_on);
    row->addWidget(m_slider, 1);
    row->addWidget(m_time);

    connect(m_back, &QToolButton::clicked, this, [this] { stepBack(); });
    connect(m_play, &QToolButton::clicked, this, [this] { playPause(); });
    connect(m_on, &QToolButton::clicked, this, [this] { stepOn(); });
    connect(m_slider, &QSlider::valueChanged, this, [this] {
        if (!m_refreshing)
            scrubbed();
    });

    m_observer.setInterval(1000 / 30);
    connect(&m_observer, &QTimer::timeout, this, [this] { ticked(now()); });
    connect(&m_player, &VideoPlayer::rateChanged, this, [this] {
        if (m_player.rate() != 0)
            m_observer.start();
        else
            m_observer.stop();
        ticked(now());
    });
    // A picture that arrives while paused comes from a step or a seek: the label follows it.
    connect(&m_player, &VideoPlayer::frameChanged, this, [this] {
        if (m_player.rate() == 0)
            ticked(now());
    });
    // Nothing to play or step until the film is open; a player that failed takes no more requests.
    const auto load = [this] {
        setDuration(m_player.hasItem() ? m_player.duration() : 0);
        setEnabled(m_player.hasItem());
        ticked(0);
    };
    setEnabled(false);
    if (m_player.isLoaded())
        load();
    else
        connect(&m_player, &VideoPlayer::loaded, this, load);
    connect(&m_player, &VideoPlayer::failed, this, [this] { setEnabled(false); });
}

void Transport::setDuration(double seconds)
{
    m_duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    m_refreshing = true;
    m_slider->setMaximum(int(std::lround(std::max(0.01, m_duration) * unit)));
    m_refreshing = false;
}

double Transport::now() const
{
    return m_player.currentTime();
}

QString Transport::clock(double seconds)
{
    const double value = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    const long long minutes = (long long)(value) / 60;
    const double rest = std::fmod(value, 60);
    // "%d:%04.1f"; a rest that rounds up to 60.0 stays in its minute, as printf would show it.
    return QString::asprintf("%lld:%04.1f", minutes, rest);
}

void Transport::ticked(double seconds)
{
    m_refreshing = true;
    m_slider->setValue(int(std::lround(std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, 1e9) * unit)));
    m_refreshing = false;
    m_time->setText(clock(seconds) + QStringLiteral(" / ") + clock(m_duration));
    const bool paused = m_player.rate() == 0;
    m_play->setIcon(style()->standardIcon(paused ? QStyle::SP_MediaPlay : QStyle::SP_MediaPause));
    emit timeChanged(seconds);
}

void Transport::seek(double seconds)
{
    const double target = seconds > 0 ? std::min(seconds, m_duration) : 0;
    m_player.seek(target);
    ticked(seconds);
}

void Transport::scrubbed()
{
    seek(m_slider->value() / unit);
}

void Transport::playPause()
{
    if (m_player.rate() == 0)
        m_player.play();
    else
        m_player.pause();
}

void Transport::stepBack()
{
    if (m_player.hasItem())
        m_player.step(-1);
}

void Transport::stepOn()
{
    if (m_player.hasItem())
        m_player.step(1);
}
