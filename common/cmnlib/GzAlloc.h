// Allocation functions for the compression library, over the free store.
#pragma once

#include <zlib.h>

// A new block of size bytes (array allocation), or null when there is no
// memory; the caller releases it with newfree.
voidpf newmalloc(uInt size);
// Releases a block of newmalloc; null is ignored.
void newfree(voidpf block);
