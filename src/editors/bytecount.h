#pragma once

#include <QString>

// Byte counts as a person reads file sizes: decimal units (1 kB = 1,000 bytes), whole kilobytes, megabytes
// to one decimal and larger units to two, trailing zeros dropped: "Zero KB", "512 bytes", "25 MB", "2.5 MB",
// "1.23 GB".
namespace ByteCount {

QString text(double bytes);

} // namespace ByteCount
