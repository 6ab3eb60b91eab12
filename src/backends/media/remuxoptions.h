#pragma once

// Stream copies: the packets of the chosen streams put into another container unchanged.
namespace Remux {

struct Options {
    const char *format = "mp4"; // the output container
    bool video = true;          // copy the video streams
    bool audio = true;          // copy the sound streams
    bool metadata = true;       // copy titles, dates, places and the like; the rotation is always kept
    bool faststart = true;      // the index at the front, so playback can start while the file loads
};

enum class Result {
    done,
    unsupported, // a chosen stream's codec does not go into the container: re-encoding may still do it
    failed,      // unreadable input, a write error, or nothing to copy
    stopped,
};

} // namespace Remux
