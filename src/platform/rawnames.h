#pragma once

#include <QByteArray>
#include <QString>

// File names as the system gives them: bytes, which need not be UTF-8, while Qt reads and writes every name as
// UTF-8 and turns the bytes it cannot read into U+FFFD for good. Here a name keeps its bytes in its text: each
// byte that is not part of a UTF-8 character becomes the lone surrogate U+DC80 + (byte − 0x80), which no
// UTF-8 text can hold, and bytes() gives the very bytes back. Such a text opens nothing through Qt: a name
// that holds() raw bytes is reached by its bytes (link()).
namespace platform::rawnames {

QString text(const QByteArray &bytes);
QByteArray bytes(const QString &text);
// Whether the text holds bytes that are not UTF-8.
bool holdsRaw(const QString &text);
// The text for people and for names made after it: each byte that is not UTF-8 as U+FFFD.
QString readable(const QString &text);

// The working folder as text(); empty when it cannot be read (logged).
QString workingFolder();

// Makes the folder `path` (text()) and the folders above it that are missing, mode 0777 less the umask;
// false (logged) when it is not there afterwards.
bool makeFolders(const QString &path);
// Makes a symbolic link at `at` (UTF-8) to `target` (text(), so any bytes); false (logged) when it cannot.
bool link(const QString &target, const QString &at);

} // namespace platform::rawnames
