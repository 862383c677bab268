/*
 * Caps the memory Python may hold by wrapping its raw allocator and its arena allocator. Both add
 * to one counter, inUse, and a request that would pass the ceiling gets null. The wrappers forward
 * to the allocators saved by install.
 */
#include <Python.h>

#include "scripting/ScriptMemoryLimit.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <malloc.h>

namespace
{
// Signed: blocks allocated before the wrapper was installed are freed through it.
std::atomic<long long> inUse{0};
bool installed = false;
PyMemAllocatorEx rawBase{};
PyObjectArenaAllocator arenaBase{};

bool fits(size_t extra)
{
    // The counter can fall below zero, which would become a huge size_t, so it is raised to 0
    // first.
    const long long used = std::max(0LL, inUse.load(std::memory_order_relaxed));
    // Subtracting avoids an overflowing sum. With a ceiling of 100, 70 used and 40 wanted, 70 <=
    // 60 fails.
    return extra <= ScriptMemoryLimit::ceilingBytes &&
           (size_t)used <= ScriptMemoryLimit::ceilingBytes - extra;
}

void count(void* block, long long sign)
{
    if (block != nullptr)
        inUse.fetch_add(sign * (long long)malloc_usable_size(block), std::memory_order_relaxed);
}

void* rawMalloc(void*, size_t size)
{
    if (!fits(size))
        return nullptr;
    void* block = rawBase.malloc(rawBase.ctx, size);
    count(block, 1);
    return block;
}

void* rawCalloc(void*, size_t count_, size_t elementSize)
{
    // Stops the product below from wrapping to a small size.
    if (elementSize != 0 && count_ > SIZE_MAX / elementSize)
        return nullptr;
    if (!fits(count_ * elementSize))
        return nullptr;
    void* block = rawBase.calloc(rawBase.ctx, count_, elementSize);
    count(block, 1);
    return block;
}

void* rawRealloc(void*, void* block, size_t size)
{
    const size_t old = block != nullptr ? malloc_usable_size(block) : 0;
    // Only growth is checked, so shrinking works even at the ceiling.
    if (size > old && !fits(size - old))
        return nullptr;
    void* moved = rawBase.realloc(rawBase.ctx, block, size);
    // On failure the old block stays valid and counted.
    if (moved != nullptr)
    {
        inUse.fetch_sub((long long)old, std::memory_order_relaxed);
        count(moved, 1);
    }
    return moved;
}

void rawFree(void*, void* block)
{
    // Counted before freeing, while the block's size can still be read.
    count(block, -1);
    rawBase.free(rawBase.ctx, block);
}

void* arenaAlloc(void*, size_t size)
{
    if (!fits(size))
        return nullptr;
    void* arena = arenaBase.alloc(arenaBase.ctx, size);
    if (arena != nullptr)
        inUse.fetch_add((long long)size, std::memory_order_relaxed);
    return arena;
}

void arenaFree(void*, void* arena, size_t size)
{
    if (arena != nullptr)
        inUse.fetch_sub((long long)size, std::memory_order_relaxed);
    arenaBase.free(arenaBase.ctx, arena, size);
}
} // namespace

void ScriptMemoryLimit::install()
{
    if (installed)
        return;
    installed = true;
    // The originals must be saved before the wrappers are set, since those call them.
    PyMem_GetAllocator(PYMEM_DOMAIN_RAW, &rawBase);
    PyMemAllocatorEx raw{nullptr, rawMalloc, rawCalloc, rawRealloc, rawFree};
    PyMem_SetAllocator(PYMEM_DOMAIN_RAW, &raw);
    PyObject_GetArenaAllocator(&arenaBase);
    PyObjectArenaAllocator arena{nullptr, arenaAlloc, arenaFree};
    PyObject_SetArenaAllocator(&arena);
}
