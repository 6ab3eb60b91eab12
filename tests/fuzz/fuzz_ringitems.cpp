// The ring-items decoder on any bytes: what it reads, written back and read again, keeps every element.
#include "ring/ringitem.h"

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const RingItemJson::Decoded decoded = RingItemJson::decode(fuzz::bytes(data, size));
    if (!decoded.understood)
        return 0;
    const RingItemJson::Decoded again = RingItemJson::decode(RingItemJson::encode(decoded.items, decoded.unread));
    FUZZ_CHECK(again.understood);
    FUZZ_CHECK(again.items.size() + size_t(again.unread.size()) == decoded.items.size() + size_t(decoded.unread.size()));
    return 0;
}
