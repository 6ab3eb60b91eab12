#pragma once

#include <QString>
#include <QtGlobal>

// The memory bound of the programs a child of ours runs on a file from outside (the ffmpeg program, the office
// suite). Decoding a hostile film or table can make such a program take gigabytes; on a desktop without swap
// one drop would take the machine. Each program gets a limit on its data (RLIMIT_DATA: the heap and every
// private writable mapping, not the code and libraries it maps), set in the child between fork and exec, and
// a program that ended on it is told apart from other failures, so that the file is reported as too large.
namespace platform::programmemory {

// The limit for one such program: a quarter of the machine's physical memory, at least 1 GiB. A quarter
// leaves the desktop and two more conversions room beside it, and is well above what an ordinary film or
// office file takes (hundreds of megabytes); a small machine still lets the office suite start.
quint64 limit();
// The quarter of `physical` bytes, at least 1 GiB.
quint64 limitFor(quint64 physical);

// Whether a program held to a memory limit ended as one that ran into it: killed by a signal that a failed
// allocation brings (SIGSEGV, SIGBUS, SIGABRT, SIGKILL, SIGILL, SIGTRAP) — a caller that stopped the program
// itself asks no more — or ended with a status other than 0 after its error output said that memory ran
// out (`saidSo`). `signal` is the signal it died of, 0 when it exited with `status`.
bool ranOut(int signal, int status, bool saidSo);

// Whether a line of a program's error output says that an allocation failed.
bool saysOutOfMemory(const QString &line);

} // namespace platform::programmemory
