/*
 * Builds a QGuiApplication after forcing the offscreen platform, which its constructor reads.
 */
#include "dropchild/drawing.h"

#include <QGuiApplication>

namespace DropChild {

std::unique_ptr<QCoreApplication> drawingApplication(int &argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace DropChild
