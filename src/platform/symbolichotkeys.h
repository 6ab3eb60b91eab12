#pragma once

#include <QVariantMap>

namespace platform {

// The system's own keyboard shortcuts, in the shape of the system's symbolic hot-key table: the id in
// decimal → {"enabled": bool, "value": {"parameters": [character code, virtual key code, event modifier
// flags]}}. An id that is absent is one the system keeps at its factory setting.
class SymbolicHotKeys {
public:
    virtual ~SymbolicHotKeys() = default;
    // Read afresh on every call; empty when the desktop's shortcuts cannot be read.
    virtual QVariantMap read() = 0;
};

} // namespace platform
