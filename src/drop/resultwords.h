#pragma once

#include "drop/dropaction.h"

#include <QString>
#include <QStringList>

#include <optional>

// The result note's words for an action's outcome.
namespace ResultWords {

// The message, and the outputs its Show button reveals.
struct Report {
    QString message;
    QStringList files;
};

// `dropped` is the number of files dropped; `into` the results folder, none when results went next to the
// dropped files (it only chooses between "to Ondrel" and "next to the original").
Report report(DropAction action, const DropActionOutcome &outcome, int dropped, const std::optional<QString> &into);

} // namespace ResultWords
