#pragma once

#include <QCoreApplication>

#include <memory>

// The Qt application of a drop child's work that draws text or PDF pages (DropChild::run's `drawing`): fonts
// and images, never a screen.
namespace DropChild {

std::unique_ptr<QCoreApplication> drawingApplication(int &argc, char **argv);

} // namespace DropChild
