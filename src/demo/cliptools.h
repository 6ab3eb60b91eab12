#pragma once

namespace demo {

class CameraCues;
class DemoInput;
class Gestures;
class RecordingScreen;
class ScriptScope;
class TakeLog;

// What every clip is written in: its moves and posted keys, its camera cues, its pauses and the take it
// notes into, on the recorded screen. Each clip takes what else it needs on its own.
struct ClipTools {
    Gestures &gestures;
    DemoInput &input;
    CameraCues &camera;
    ScriptScope &script;
    TakeLog &log;
    const RecordingScreen &screen;
};

} // namespace demo
