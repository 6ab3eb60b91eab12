/*
 * Opens the default sound output through an entry function looked up in a library that is loaded
 * on first use.
 */
#include "platform/soundoutput.h"

#include "platform/logging.h"
#include "platform/ondemandlibrary.h"

namespace platform {

namespace {

// Loaded once, at the first output, and kept: Qt Multimedia's threads and globals outlive one output.
OpenSoundOutput opener()
{
#ifdef ONDREL_SOUND_LIBRARY_BUILT
    const QString built = QStringLiteral(ONDREL_SOUND_LIBRARY_BUILT);
#else
    const QString built;
#endif
    // The static is initialised once even when threads race, and a null result is kept as well, so
    // the lookup is not repeated.
    static const auto open = reinterpret_cast<OpenSoundOutput>(
        onDemandEntry(QStringLiteral("libondrel_sound.so"), built, openSoundOutputSymbol, "sound output"));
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
    // A missing device passes without a line here; only a refused format is logged.
    if (refusal == SoundRefusal::format)
        qCWarning(lcPlatform) << "the sound output takes no float samples of" << channels << "channels at" << sampleRate;
    return output;
}

} // namespace platform
