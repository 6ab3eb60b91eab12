#pragma once

namespace platform {

// Hands the allocator's free memory back to the system (malloc_trim). Cheap when there is nothing to give.
void releaseFreeMemory();

} // namespace platform
