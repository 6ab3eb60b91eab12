#pragma once

#include "editors/videoeditor.h"

#include <QList>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The snapshots editor's window: the movie with its transport, a tray of the moments collected with
// "Add Frame" (a click on one goes there, its cross drops it), and "Save Frames", which writes each moment
// as a full-size PNG still, "<name> (at 12.3s).png".
class SnapshotEditor final : public VideoEditor {
    Q_OBJECT
public:
    SnapshotEditor(const QString &source, const std::optional<QString> &into, Services services);

    const QList<double> &times() const { return m_times; }
    // Collects the moment shown; beeps and changes nothing within 0.02 s of one collected.
    void addFrame();
    void removeFrame(double time);
    void saveFrames();

    // The moments with `at` added in order; none when one collected is within 0.02 s of it.
    static std::optional<QList<double>> added(const QList<double> &times, double at);
    static QString countText(qsizetype frames);
    static QString saveTitle(qsizetype frames);

    QPushButton *addButton() const { return m_add; }
    QPushButton *saveButton() const { return m_save; }
    QLabel *countLabel() const { return m_count; }
    // The chips of the tray, in time order.
    QList<QWidget *> chips() const;

private:
    void update();
    void rebuildTray();

    QList<double> m_times;
    QWidget *m_tray = nullptr;
    QHBoxLayout *m_trayLayout = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_save = nullptr;
    quint64 m_generation = 0; // of the tray, so thumbnails of an older one are dropped
};
