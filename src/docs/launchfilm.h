#pragma once

#include "docs/filmcanvas.h"

#include <QList>
#include <QString>

#include <optional>

namespace LaunchVideo {

// The film, or only its stills when `stills` is given (beside the film `output` names, or in the folder
// `output`, made when missing: stillsPlace()). Landscape 1920 × 1080 or portrait 1080 × 1350 frames. Every
// name is asked for before the first frame is drawn (DocsOutput::mayWrite): a refused one ends the run with
// nothing drawn. False when nothing (or not everything) could be written.
bool render(const QString &output, bool portrait, const std::optional<QList<double>> &stills);

} // namespace LaunchVideo
