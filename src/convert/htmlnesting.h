#pragma once

#include <QString>

// Elements nested past a depth are taken out of HTML before the rich-text reader sees it (their content
// stays): the reader's time grows with the square of the nesting, so a page of 100,000 nested quotations
// holds it for minutes while no real document nests more than a few dozen deep.
namespace HtmlNesting {

// The most elements open inside one another that are kept.
inline constexpr int deepest = 64;

// `html` with the start and end tags of elements opened deeper than `depth` left out. Elements that never
// hold others (br, img…) and those that close themselves (p, li, td… when the next one starts) do not
// count; comments and the text of scripts and styles are passed over. HTML within the depth comes back as it
// was.
QString capped(const QString &html, int depth = deepest);

} // namespace HtmlNesting
