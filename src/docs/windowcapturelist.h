#pragma once

#include <QStringList>

// The pictures of the program's own windows, in the order they are taken within one appearance: each
// Settings page (by its raw value) in tab order, then each welcome step, numbered from 1. No extension.
namespace DocsShots::WindowCaptures {

QStringList names(bool dark, const QStringList &pages, int steps);

} // namespace DocsShots::WindowCaptures
