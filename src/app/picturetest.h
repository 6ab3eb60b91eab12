#pragma once

#include <QString>

// Whether a file loads as a picture, told by its content through Qt's image readers: how the ring's and the
// renderers' executables read a picture on the command line (ExecutableRole::classify).
namespace PictureTest {

bool loads(const QString &path);

} // namespace PictureTest
