#pragma once

#include "platform/filedrag.h"

namespace platform {

// The files of a drag as the test sets them.
class FakeFileDrag final : public FileDrag {
public:
    QList<QUrl> files;
    QList<QUrl> draggedFiles() override { return files; }
};

} // namespace platform
