#pragma once

#include <QPalette>

// The appearance of the program's own windows in their documentation pictures: a light or a dark palette
// for the whole process, as a desktop's light and dark schemes give it.
namespace DocsAppearance {

QPalette palette(bool dark);
// Sets the application's palette; every open window takes it at once. The first call also wraps the style so
// that check boxes and radio buttons keep a visible edge on the dark palette.
void apply(bool dark);

} // namespace DocsAppearance
