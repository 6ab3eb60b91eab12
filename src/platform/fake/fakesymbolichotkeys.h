#pragma once

#include "platform/symbolichotkeys.h"

namespace platform {

// The system's shortcuts as a test sets them.
class FakeSymbolicHotKeys final : public SymbolicHotKeys {
public:
    QVariantMap read() override { return table; }

    QVariantMap table;
};

} // namespace platform
