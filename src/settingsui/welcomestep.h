#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

class FlickDemo;

// The guide's first page: the greeting, the flick demonstration with the ring's first eight app icons, the
// hold sentence with the shortcut, and where Ondrel lives.
class WelcomeStep final : public QWidget {
    Q_OBJECT
public:
    // The icons the demonstration shows: of the given ones, those that have an icon, the first eight.
    static QList<QIcon> demoIcons(const QList<QIcon> &ringIcons);

    explicit WelcomeStep(QList<QIcon> ringIcons, QWidget *parent = nullptr);
    FlickDemo *demo() const { return m_demo; }

private:
    FlickDemo *m_demo = nullptr;
};
