#include "platform/programmemory.h"

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace platform::programmemory {

namespace {

constexpr quint64 gibibyte = quint64(1) << 30;

} // namespace

quint64 limitFor(quint64 physical)
{
    return std::max(physical / 4, gibibyte);
}

quint64 limit()
{
    static const quint64 bytes = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        const quint64 physical = pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
        return limitFor(physical);
    }();
    return bytes;
}

bool saysOutOfMemory(const QString &line)
{
    // What the C library, the C++ runtime, FFmpeg with its decoders and encoders (x264, libvpx, libaom) and the
    // office suite say when an allocation fails; a thread that cannot be made (its stack is data too) and a
    // library that cannot be mapped are the same limit met.
    static const char *const phrases[] = {
        "cannot allocate memory",   "out of memory",      "memory allocation", "bad_alloc",
        "malloc of size",           "failed to allocate", "allocation failed", "not enough memory",
        "get_buffer() failed",      "resource temporarily unavailable", "failed to map segment",
    };
    return std::any_of(std::begin(phrases), std::end(phrases),
                       [&](const char *phrase) { return line.contains(QLatin1String(phrase), Qt::CaseInsensitive); });
}

bool ranOut(int signal, int status, bool saidSo)
{
    switch (signal) {
    case 0:
        break;
    case SIGSEGV:
    case SIGBUS:
    case SIGABRT:
    case SIGKILL:
    case SIGILL:
    case SIGTRAP:
        return true;
    default:
        return false;
    }
    return status != 0 && saidSo;
}

} // namespace platform::programmemory
