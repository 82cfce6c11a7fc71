// The game's global allocation operators: plain heap allocation, with every
// release checked by the memory tracker. The standard contract holds:
// throwing forms throw, nothrow forms return null.
#include <cstdlib>
#include <new>

#include "shell/memory_tracker.h"

namespace {

void* Allocate(std::size_t size) noexcept { return std::malloc(size ? size : 1); }

void* AllocateOrThrow(std::size_t size) {
  for (;;) {
    if (void* p = Allocate(size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void operator delete(void* p) noexcept { MemoryTracker().Release(p, false); }
void operator delete[](void* p) noexcept { MemoryTracker().Release(p, true); }
void operator delete(void* p, std::size_t) noexcept { MemoryTracker().Release(p, false); }
void operator delete[](void* p, std::size_t) noexcept { MemoryTracker().Release(p, true); }
void operator delete(void* p, const std::nothrow_t&) noexcept { MemoryTracker().Release(p, false); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { MemoryTracker().Release(p, true); }
