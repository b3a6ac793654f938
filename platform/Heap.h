// How the process's heap is kept, around start-up and on the software renderer.
//
// Start-up decodes some 30 MB of pictures and the renderer copies each into a texture
// of its own: about a hundred megabytes written once, in blocks of up to 16 MB. glibc
// would map every large block fresh from the kernel and unmap it when it is freed, so
// each of its pages is faulted in on its own, which on a virtual machine costs several
// microseconds a page: a third of start-up. So start-up runs on one arena, grown once
// and marked for huge pages, and a freed picture's memory stays there for the next one.
//
// With glibc only (HeapPosix.cpp); elsewhere, and under a sanitizer's allocator, these
// do nothing.
#pragma once

#include <cstddef>

namespace korvala {

// Before any thread but the caller's allocates: the heap is from now on one arena for
// every thread, and large blocks come from it until EndStartupHeap.
void PrepareHeapForStartup();

// Start-up is over: what it freed goes back to the system now, and from then on what
// lies free at the heap's top beyond 32 MB. Unless freed pictures are kept.
void EndStartupHeap();

// SDL's software renderer makes and frees a few pictures of a megabyte or more for
// every draw it turns. Kept in the heap they are reused as they are, instead of being
// handed back and faulted in again page by page. Lasts for the rest of the process.
void KeepFreedPictures();

// How many bytes start-up reserved for itself in the heap (0 where it reserved none).
size_t StartupHeapReserve();

}  // namespace korvala
