#pragma once

#include "backends/media/transcodeplan.h"
#include "editors/editorwindow.h"

class BoxOverlay;
class Transport;
class VideoStage;

// The base of the editors that show one movie with its picture and a transport row: a stage playing the
// source, the transport under it, an optional overlay on the stage and the editor's control rows, and one
// way of saving an edited copy (the source encoded again through a composition drawn over every frame).
//
// The film opens on the player's thread while the window already stands: until it is open the stage says
// "Loading…", the transport is off and the editors keep their Save buttons off (isFilmReady()). A film the
// player cannot show ends the child with "unavailable", a player that stops after that with "failed"; each
// with a line in the log. Editors that can also work on a sound alone (no picture, its duration probed) say
// so with `sound`.
class VideoEditor : public EditorWindow {
    Q_OBJECT
public:
    enum class Sound { refused, accepted };

    VideoEditor(const QString &source, const std::optional<QString> &into, const QString &titleWord, QSize size,
                Services services, Sound sound = Sound::refused);
    ~VideoEditor() override;

    // Whether the film is open (with its first picture, or as a sound an editor accepts).
    bool isFilmReady() const { return m_filmReady; }
    // Its duration in seconds; 0 until ready.
    double filmDuration() const { return m_filmDuration; }

    VideoStage *stage() const { return m_stage; }
    Transport *transport() const { return m_transport; }
    // What a save reads: the source file.
    const QString &asset() const { return source(); }

    // The stage (with the overlay laid over it, sized with it and redrawn on every layout) above the transport
    // and the control rows.
    void layout(BoxOverlay *overlay, const QList<QWidget *> &controls);
    // Writes a copy of the source drawn through `composition`, named with `suffix`, and reports it through the
    // frame.
    void save(const Transcode::Composition &composition, const QString &suffix);

    // The container and extension of an edited copy of `source`: its own, but a movie container for sound.
    static EditorOutputs::OutputType savedType(const QString &source);
    // Times marked on the film (stills, split points) with `at` added in order; none when a mark lies closer
    // to it than `apart` seconds.
    static std::optional<QList<double>> withMark(const QList<double> &marks, double at, double apart);

signals:
    // Once, when the film is ready.
    void filmReady();

private:
    void filmLoaded();

    VideoStage *m_stage = nullptr;
    Transport *m_transport = nullptr;
    Sound m_sound = Sound::refused;
    bool m_filmReady = false;
    double m_filmDuration = 0;
};
