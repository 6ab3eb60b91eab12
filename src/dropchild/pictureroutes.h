#pragma once

#include "dropchild/dropwork.h"

#include <functional>
#include <optional>

// The shapes of the picture and PDF routes, shared by the pictures (pictureworkers.cpp), the PDF work of qpdf
// (pdfworkers.cpp) and the documents child's reading of pictures and pages (readingworkers.cpp).
namespace PictureRoutes {

using Progress = std::function<void(double)>;

// Each file's outputs, or none when it failed.
using Make = std::function<QStringList(const QString &file, const QString &folder, const Progress &progress)>;

// Each file made by `make` into its output folder (`into`, or the file's own).
DropWork::Route route(DropWork::Mode mode, const std::optional<QString> &into, Make make);

// One output named from the file with `suffix` and `extension`, written by `write`.
Make single(std::optional<QString> suffix, std::function<QString(const QString &file)> extension,
            std::function<bool(const QString &file, const QString &output, const Progress &progress)> write);

// The same extension for every file.
std::function<QString(const QString &)> fixed(const QString &extension);

// Each file to one output named with `suffix` and `extension`, written by `write` (which tells no progress).
DropWork::Route cleaned(const std::optional<QString> &into, const QString &suffix, std::function<QString(const QString &)> extension,
                        std::function<bool(const QString &file, const QString &output)> write);

// Several outputs of one file, named by the PDF work itself.
DropWork::Route perPage(const std::optional<QString> &into,
                        std::function<QStringList(const QString &file, const QString &folder)> make);

} // namespace PictureRoutes
