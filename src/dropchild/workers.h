#pragma once

#include "dropchild/dropwork.h"

// The routes of each family of actions, as DropWork::route() puts them together.
namespace DropWorkers {

// Image and PDF actions, and copying text.
std::optional<DropWork::Route> images(DropAction action, const std::optional<QString> &into);
// Video and audio actions, over Media and the converter pack.
std::optional<DropWork::Route> media(DropAction action, const std::optional<QString> &into);
// Document, subtitle, presentation and spreadsheet actions, over Documents and Office.
std::optional<DropWork::Route> documents(DropAction action, const std::optional<QString> &into);

// Zipping every dropped file into one archive: the single file's whole name + ".zip", else "Archive.zip", in
// `into` or the first file's folder.
std::optional<QString> zip(const QStringList &files, const std::optional<QString> &into);

} // namespace DropWorkers
