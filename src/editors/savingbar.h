#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The bar that takes the button bar's place while an editor saves: "Saving… 42%", a progress bar and
// Cancel.
class SavingBar final : public QWidget {
    Q_OBJECT
public:
    explicit SavingBar(QWidget *parent = nullptr);

    // Back to "Saving…" with nothing done, for a new save.
    void restart();
    // Shows the share done, 0 to 1 (anything else as 0 or 1; not a number as 0).
    void setFraction(double fraction);

signals:
    void cancelClicked();

private:
    QLabel *m_label = nullptr;
    QProgressBar *m_progress = nullptr;
};
