#include "system/thumbnailcache.h"

#include "platform/permissions.h"

bool ThumbnailCache::hasPermission()
{
    return platform::permissions::windowCapture();
}
