/*
 * Makes a quick check without decoding the picture, so a damaged file may still pass.
 */
#include "app/picturetest.h"

#include <QImageReader>

namespace PictureTest {

bool loads(const QString &path)
{
    return QImageReader(path).canRead();
}

} // namespace PictureTest
