/*
 * Carries file names between bytes and QString without loss, and makes folders and links from them
 * through POSIX calls. text() decodes UTF-8 by hand and bytes() reverses it, with isRaw() as the
 * shared test for a unit that stands for a byte. Folder paths and link targets go through bytes()
 * before the system call and through readable() before the log.
 */
#include "platform/rawnames.h"

#include "platform/logging.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::rawnames {

namespace {

constexpr char16_t rawBase = 0xDC00; // + a byte from 0x80 to 0xFF

// A low surrogate right after a high one is half of a character, not a byte: U+10080 is stored as
// D800 DC80, and its DC80 must not be read as byte 0x80.
bool isRaw(QStringView text, qsizetype at)
{
    const char16_t unit = text[at].unicode();
    return unit >= rawBase + 0x80 && unit <= rawBase + 0xFF && (at == 0 || !QChar::isHighSurrogate(text[at - 1].unicode()));
}

void appendUtf8(QByteArray &out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

QString text(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char lead = b[i];
        if (lead < 0x80) {
            out += QChar(char16_t(lead));
            ++i;
            continue;
        }
        int length = 0;
        // `least` is the smallest code that needs this length, so E0 80 AF, which decodes to 0x2F,
        // falls below 0x800 and is refused.
        char32_t code = 0, least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, least = 0x10000;
        }
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            valid = (b[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (b[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and what lies past the last code point are not UTF-8 either.
        valid = valid && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        // Only the lead byte is consumed and the bytes after it are tried afresh, so a name ending
        // in E2 82 gives DCE2 DC82. Encoded surrogates must land here too: ED B2 80 taken as
        // U+DC80 would come back from bytes() as the single byte 80.
        if (!valid) {
            out += QChar(char16_t(rawBase + lead));
            ++i;
            continue;
        }
        if (code > 0xFFFF) {
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        } else {
            out += QChar(char16_t(code));
        }
        i += length;
    }
    return out;
}

QByteArray bytes(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Tested before the general surrogate case, which would turn the byte into U+FFFD.
        if (isRaw(text, i)) {
            out += char(unit - rawBase);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            // A lone surrogate outside the raw range has no UTF-8 form and is replaced for good;
            // text() produces none.
            appendUtf8(out, QChar::ReplacementCharacter);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

bool holdsRaw(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isRaw(text, i))
            return true;
    return false;
}

QString readable(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i)
        if (isRaw(text, i))
            out[i] = QChar(QChar::ReplacementCharacter);
    return out;
}

QString workingFolder()
{
    std::vector<char> buffer(4096);
    // ERANGE means the path did not fit, so the buffer doubles until it does.
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) {
            qCWarning(lcPlatform) << "cannot read the working folder:" << std::strerror(errno);
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    return text(QByteArray(buffer.data()));
}

bool makeFolders(const QString &path)
{
    const QByteArray whole = bytes(path);
    // Starts at 1 so that the leading slash of an absolute path is not taken for an empty part:
    // "/a/b" tries "/a", then "/a/b".
    for (qsizetype at = 1; at <= whole.size(); ++at) {
        if (at < whole.size() && whole[at] != '/')
            continue;
        const QByteArray part = whole.left(at);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            break;
    }
    // EEXIST also comes for a plain file, so the full path itself must prove to be a folder,
    // whatever the loop met.
    struct stat made {};
    if (::stat(whole.constData(), &made) == 0 && S_ISDIR(made.st_mode))
        return true;
    qCWarning(lcPlatform) << "cannot make the folder" << readable(path) << std::strerror(errno);
    return false;
}

bool link(const QString &target, const QString &at)
{
    if (::symlink(bytes(target).constData(), QFile::encodeName(at).constData()) == 0)
        return true;
    qCWarning(lcPlatform) << "cannot make a link to" << readable(target) << "at" << at << std::strerror(errno);
    return false;
}

} // namespace platform::rawnames
