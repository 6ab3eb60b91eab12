#pragma once

#include <QVariant>
#include <QWidget>

class QLabel;

// The try-it checklist: three tries that tick themselves off as the ring reports what the user did. Each
// only ever goes from pending to done while the page lives.
struct TryItChecklist {
    bool opened = false;
    bool switched = false;
    bool keptOpen = false;

    // A ring-opened notice: opened, and kept open when its object is the Boolean true.
    void ringOpened(const QVariant &sticky);
    void ringPicked();
};

// The guide's second page: the checklist, the warning about others that use the shortcut (until the ring
// first opens) with the way to the Shortcut page, and what else there is to discover.
class TryItStep final : public QWidget {
    Q_OBJECT
public:
    explicit TryItStep(QWidget *parent = nullptr);
    const TryItChecklist &checklist() const { return m_checklist; }
    QWidget *warning() const { return m_warning; }
    // Each row's mark shows done.
    bool rowDone(int row) const;

private:
    void refresh();

    TryItChecklist m_checklist;
    QWidget *m_warning = nullptr;
    QList<QLabel *> m_marks;
};
