#pragma once

#include <QWidget>

// The guide's last page: where Ondrel lives (the tray), with a picture of the panel and of its menu built
// from ordinary widgets, and the hold sentence.
class MenuBarStep final : public QWidget {
    Q_OBJECT
public:
    explicit MenuBarStep(QWidget *parent = nullptr);
    // One row of the pictured menu: the title and, when given, its key in the secondary colour.
    static QWidget *menuRow(const QString &title, const QString &key, QWidget *parent);
};
