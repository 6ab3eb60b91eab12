#include "ring/dropactiongroups.h"

#include "platform/paths.h"
#include "ring/localization.h"
#include "ring/settings.h"

#include <QFileInfo>

QString title(DropActionGroup group)
{
    switch (group) {
    case DropActionGroup::convert: return L("Convert");
    case DropActionGroup::tools: return L("Actions");
    }
    return {};
}

namespace DropResultsFolder {

QString path()
{
    return platform::paths::downloads() + QStringLiteral("/Ondrel");
}

bool onRing()
{
    // A missing or unknown value means the results folder, so only an explicit "beside" hides it.
    return Settings::dropResults() != DropResults::beside && Settings::dropFolderOnRing() && QFileInfo::exists(path());
}

} // namespace DropResultsFolder
