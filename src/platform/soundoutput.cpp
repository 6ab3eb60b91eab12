#include "platform/soundoutput.h"

#include "platform/executables.h"
#include "platform/logging.h"

#include <QFileInfo>
#include <QLibrary>

namespace platform {

namespace {

// The library file: beside the program or in the install's libexec folder, as the executables are; in the
// build tree, where it was built.
QString libraryFile()
{
    const QString found = roleExecutable(QStringLiteral("libondrel_sound.so"));
#ifdef ONDREL_SOUND_LIBRARY_BUILT
    if (!QFileInfo(found).isFile())
        return QStringLiteral(ONDREL_SOUND_LIBRARY_BUILT);
#endif
    return found;
}

// Loaded once, at the first output, and kept: Qt Multimedia's threads and globals outlive one output.
OpenSoundOutput opener()
{
    static const OpenSoundOutput open = [] {
        QLibrary library(libraryFile());
        const auto found = reinterpret_cast<OpenSoundOutput>(library.resolve(openSoundOutputSymbol));
        if (!found)
            qCWarning(lcPlatform) << "no sound output:" << library.errorString();
        return found;
    }();
    return open;
}

} // namespace

std::unique_ptr<SoundOutput> SoundOutput::open(int sampleRate, int channels)
{
    const OpenSoundOutput open = opener();
    if (!open)
        return nullptr;
    SoundRefusal refusal = SoundRefusal::none;
    std::unique_ptr<SoundOutput> output(open(sampleRate, channels, &refusal));
    if (refusal == SoundRefusal::format)
        qCWarning(lcPlatform) << "the sound output takes no float samples of" << channels << "channels at" << sampleRate;
    return output;
}

} // namespace platform
