#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace platform {

// The desktop's own settings (GSettings schemas and keys). Values travel in GVariant text form ("true",
// "0.25", "['a.desktop', 'b.desktop']"); see platform/gvarianttext.h. Every call has a time limit, so a
// stuck settings service costs at most that long; none of them belongs on the ring's tick.
class DesktopSettings {
public:
    virtual ~DesktopSettings() = default;
    // Whether the schema is installed. False when it cannot be told.
    virtual bool hasSchema(const QString &schema) = 0;
    // The key's value; none when the schema or key is missing, or the read fails or times out.
    virtual std::optional<QString> get(const QString &schema, const QString &key) = 0;
    // Writes the key. False when the value is refused or the write fails or times out.
    virtual bool set(const QString &schema, const QString &key, const QString &value) = 0;
    // Returns the key to its default. False when that fails or times out.
    virtual bool reset(const QString &schema, const QString &key) = 0;
    // Reads the key without waiting: `done` runs later, on the calling thread's event loop, exactly once.
    virtual void fetch(const QString &schema, const QString &key, std::function<void(std::optional<QString>)> done) = 0;
};

} // namespace platform
