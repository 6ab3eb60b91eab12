#include "system/thumbnailcache.h"

bool ThumbnailCache::hasPermission()
{
    return true;
}
