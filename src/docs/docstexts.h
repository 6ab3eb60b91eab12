#pragma once

#include <QString>

// The product's words on the documentation pictures, the share card and the launch film's cards.
namespace DocsTexts {

// The tagline as a sentence: the share card breaks it after its first comma, the end card shows it whole.
inline QString tagline()
{
    return QStringLiteral("Your apps, one flick away.");
}
// The same as a lower-case phrase, for the home page's window title.
inline QString taglinePhrase()
{
    return QStringLiteral("your apps, one flick away");
}
// The web address, without scheme.
inline QString webAddress()
{
    return QStringLiteral("ondrel.app");
}
// The hint of the share card.
inline QString hint()
{
    return QStringLiteral("Hold Ctrl+Alt+Space, flick toward an app, let go.");
}
// The share card's footer: the platform and the web address.
inline QString footer()
{
    return QStringLiteral("For Linux desktops  ·  ") + webAddress();
}
// The online encyclopedia of the staged browser's articles.
inline QString encyclopedia()
{
    return QStringLiteral("Openpedia");
}

} // namespace DocsTexts
