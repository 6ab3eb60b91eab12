#pragma once

#include "convert/richtext.h"

#include <QString>

// Markdown to and from rich text. Neither is a full Markdown implementation: a small grammar each way, and
// whatever it does not name passes through as plain text. Both are pure functions; neither can fail.
namespace Markdown {

// The rich text as Markdown (always ending with one line feed): headings from the font sizes, lists, bold,
// italic and links.
QString from(const RichText &text);
// Markdown text as a complete HTML document (UTF-8).
QString html(const QString &markdown);

// The inline rules of html(): escapes, code spans, links, bold and italic, on one paragraph's text.
QString inlineHtml(const QString &text);

} // namespace Markdown
