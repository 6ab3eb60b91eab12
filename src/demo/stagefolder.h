#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// The staging folder: what the stages show, kept in a folder private to the user. It is filled once with
// the pages and samples that come with the program (three local web pages, the desktop pictures, two
// files for the desktop and a few for Downloads); files already there are left as they are, so a user can
// put other pictures or samples in their place. Only a page as an earlier run wrote it, naming another
// shortcut, is brought up to date.
namespace StageFolder {

// The folder under the application's data folder.
QString defaultPath();
// The two files the main stage puts on the desktop, in this order.
QStringList desktopFiles();
// The pages of the main stage's browser windows, opened in this order: file name and window place as
// fractions of the visible area (x, y, width, height; y from the top).
struct Page {
    QString file;
    double x, y, width, height;
};
QList<Page> pages();
// The sample PDF (a travel document) among the Downloads samples.
QString travelDocument();

// Writes what is missing; the pages name `shortcut` as the ring's shortcut ("Ctrl+Alt+Space"), and a page
// an earlier run wrote naming another is written anew. False when the folder cannot be made private or a
// file cannot be written.
bool prepare(const QString &folder, QSize screen, const QString &shortcut);

} // namespace StageFolder
