#pragma once

#include <QColor>
#include <QToolButton>

#include <functional>

// A small button showing a colour; a click opens the colour picker, and a colour picked there is taken and
// reported through colorChanged.
class ColorWell final : public QToolButton {
    Q_OBJECT
public:
    explicit ColorWell(const QString &title, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // Shows `color` (black when it is not valid) and says colorChanged.
    void setColor(const QColor &color);

signals:
    void colorChanged();

private:
    void pick();

    QString m_title;
    QColor m_color = Qt::black;
};
