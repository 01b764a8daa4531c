/*
 * Asks glibc to trim its free heap memory, with no padding kept.
 */
#include "platform/os/freedmemory.h"

#include <malloc.h>

void ReleaseFreedMemory()
{
    malloc_trim(0);
}
