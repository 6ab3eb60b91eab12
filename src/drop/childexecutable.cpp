#include "drop/childexecutable.h"

namespace ChildExecutable {

Kind forAction(DropAction action)
{
    using A = DropAction;
    switch (action.value()) {
    case A::toMP4: case A::toMOV: case A::videoToGIF: case A::toWebM: case A::toMKV: case A::toAVI: case A::toWMV:
    case A::videoSmaller: case A::removeAudio: case A::videoNoMetadata: case A::toM4A: case A::toWAV: case A::toAIFF:
    case A::toFLAC: case A::toMP3: case A::toOGG: case A::toOpus: case A::toWMA: case A::audioSmaller:
    case A::normalize: case A::toMono:
        return Kind::media;
    case A::toDOCX: case A::toRTF: case A::toODT: case A::toHTML: case A::toText: case A::toMarkdown: case A::toPDF:
    case A::toPages: case A::toEPUB: case A::toKeynote: case A::toPPTX: case A::slidesToImages: case A::slidesToVideo:
    case A::toNumbers: case A::toXLSX: case A::toCSV: case A::toTSV: case A::toSRT: case A::toVTT:
    case A::cutOut: case A::pagesToImages: case A::pagesToJPEG: case A::copyText:
        return Kind::documents;
    default:
        return Kind::pictures;
    }
}

QString fileName(Kind kind)
{
    switch (kind) {
    case Kind::media:
        return QStringLiteral("ondrel-drop-media");
    case Kind::documents:
        return QStringLiteral("ondrel-drop-documents");
    case Kind::pictures:
        break;
    }
    return QStringLiteral("ondrel-drop");
}

} // namespace ChildExecutable
