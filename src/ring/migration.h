#pragma once

#include <QMap>
#include <QString>

#include <functional>

// Brings settings of earlier builds into the current preferences before anything reads them. Only the ring
// process runs it, at start, before Settings::registerDefaults(); run() does the four steps in their order.
namespace Migration {

// Applications whose bundles were renamed: old path to new path.
const QMap<QString, QString> &renamedApps();

void run();

// Copies the prototype build's settings once per installation. The prototype itself (running under the
// bundle identifier "app.ondrel.prototype") neither reads nor flags anything.
void importFromPrototype(const QString &bundleIdentifier = QString());
// Copies the settings of the Vesk prototype once per installation.
void importFromVesk();
// Renames the old "halo" look to "aura", with its background; changes nothing the second time.
void renameHaloLook();
// Moves pinned paths and collection members from a renamed application to its new path, when the old one is
// gone and the new one exists; also drops repeated pinned paths.
void followRenamedApps(const std::function<bool(const QString &path)> &exists = {});

} // namespace Migration
