#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class RingController;
class StatusMenu;

// "--record-demo <folder>": the demo recorder over the live ring, its status item and a Settings window of
// this process, started a second after start-up. It ends the process when its run is over; when the
// process is ended sooner, releasing the returned object puts the desktop back as it was.
namespace DemoRun {

// Null without the option or without a folder after it.
std::unique_ptr<QObject> startIfAsked(const QStringList &arguments, RingController &ring, StatusMenu &menu);

// Where the programs this process starts for the user (the staged apps, a file's handler) write their
// output during a recording, so that the terminal shows the run's own lines: the run folder's programs
// file. Empty when the arguments ask for no recording.
QString programOutput(const QStringList &arguments);

// What a recording needs that this machine lacks, as an alert's message and informative text; none when
// nothing is missing.
std::optional<std::pair<QString, QString>> missing();

} // namespace DemoRun
