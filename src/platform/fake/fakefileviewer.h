/*
 * Collects revealed paths in one flat list, so one call with several paths looks like several
 * calls.
 */
#pragma once

#include "platform/fileviewer.h"

#include <QStringList>

namespace platform {

class FakeFileViewer final : public FileViewer {
public:
    QStringList revealed;
    void reveal(const QString &path) override { revealed << path; }
    void reveal(const QStringList &paths) override { revealed << paths; }
};

} // namespace platform
