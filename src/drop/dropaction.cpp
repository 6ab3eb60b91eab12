#include "drop/dropaction.h"

#include "platform/paths.h"
#include "platform/preferences.h"
#include "ring/localization.h"

#include <QFileInfo>

QString DropAction::folder()
{
    return platform::paths::downloads() + QStringLiteral("/Ondrel");
}

bool DropAction::folderOnRing()
{
    const platform::Preferences &store = platform::Preferences::standard();
    // A missing or unknown value means the results folder, so only an explicit "beside" hides it.
    if (store.string(QString::fromLatin1(resultsKey)) == toRaw(Results::beside))
        return false;
    return store.boolValue(QString::fromLatin1(folderOnRingKey)) && QFileInfo::exists(folder());
}

QString DropAction::title(Group group)
{
    switch (group) {
    case Group::convert: return L("Convert");
    case Group::tools: return L("Actions");
    }
    return {};
}

QString toRaw(DropAction::Results value)
{
    switch (value) {
    case DropAction::Results::ondrelFolder: return QStringLiteral("ondrelFolder");
    case DropAction::Results::beside: return QStringLiteral("beside");
    }
    return {};
}

template <> std::optional<DropAction::Results> fromRaw<DropAction::Results>(const QString &raw)
{
    for (DropAction::Results value : allCases<DropAction::Results>()) {
        if (toRaw(value) == raw)
            return value;
    }
    return std::nullopt;
}

template <> QList<DropAction::Group> allCases<DropAction::Group>()
{
    return {DropAction::Group::convert, DropAction::Group::tools};
}

template <> QList<DropAction::Results> allCases<DropAction::Results>()
{
    return {DropAction::Results::ondrelFolder, DropAction::Results::beside};
}
