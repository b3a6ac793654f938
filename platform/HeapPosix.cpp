#include "platform/Heap.h"

#include <atomic>
#include <cstdint>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define KORVALA_KEEPS_HEAP 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace korvala {

namespace {

std::atomic<size_t> GReserve{0};

#ifdef KORVALA_KEEPS_HEAP
std::atomic<bool> GStarting{false};
std::atomic<bool> GKeep{false};

// More than start-up holds at once: at its end 57 MB are in use with GL, 92 MB with
// the software renderer. What is never touched costs no memory.
constexpr size_t kStartupReserve = size_t{256} << 20;
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
constexpr int kLargest = 32 << 20;  // the largest mapping threshold glibc takes
constexpr int kGlibcPad = 128 << 10;  // glibc's own top pad

uintptr_t GHugeFrom = 0, GHugeTo = 0;  // the part of the heap marked for huge pages

void KeepPictures() {
  mallopt(M_MMAP_THRESHOLD, kLargest);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, kLargest);
}
#endif

}  // namespace

void PrepareHeapForStartup() {
#ifdef KORVALA_KEEPS_HEAP
  if (GStarting.exchange(true)) return;
  // One arena: the decoding threads' pictures land in the same grown, huge-paged heap.
  // glibc settles the number of arenas when a second thread first allocates, so this
  // holds for the whole process; no thread of ours allocates per frame.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, kLargest);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  // A block larger than what is free makes glibc grow the heap by the block and the
  // top pad: one growth of the whole reserve, which stays when the block is freed.
  auto* Before = static_cast<char*>(sbrk(0));
  mallopt(M_TOP_PAD, static_cast<int>(kStartupReserve));
  void* volatile Grow = malloc(1 << 20);
  free(Grow);
  auto* After = static_cast<char*>(sbrk(0));
  mallopt(M_TOP_PAD, kLargest);
  if (Before == reinterpret_cast<char*>(-1) || After <= Before) return;
  GReserve = static_cast<size_t>(After - Before);
  // Huge pages where the kernel offers them on request: a page fault then brings in
  // 2 MB instead of 4 kB. Without them this fails and nothing else changes.
  const uintptr_t From = (reinterpret_cast<uintptr_t>(Before) + kHugePage - 1) & ~(kHugePage - 1);
  const auto To = reinterpret_cast<uintptr_t>(After);
  if (From < To && madvise(reinterpret_cast<void*>(From), To - From, MADV_HUGEPAGE) == 0) {
    GHugeFrom = From;
    GHugeTo = To;
  }
#endif
}

void EndStartupHeap() {
#ifdef KORVALA_KEEPS_HEAP
  if (!GStarting.exchange(false)) return;
  // Huge pages paid off while start-up wrote its pictures at once. In play the heap
  // holds small blocks scattered over it, and memory freed there would stay resident
  // 2 MB at a time; what is huge already stays so.
  if (GHugeFrom < GHugeTo) madvise(reinterpret_cast<void*>(GHugeFrom), GHugeTo - GHugeFrom, MADV_NOHUGEPAGE);
  if (GKeep) {
    KeepPictures();
    return;
  }
  // Once set, glibc no longer moves these with the blocks freed, as it does from its
  // own start; so they stay near where it would have moved them: blocks up to its
  // largest threshold come from the heap, which gives back what lies free at its top
  // beyond that. Lower, the renderer's large blocks of every frame would be mapped and
  // faulted in anew each time.
  mallopt(M_MMAP_THRESHOLD, kLargest);
  mallopt(M_TRIM_THRESHOLD, kLargest);
  mallopt(M_TOP_PAD, kGlibcPad);
  malloc_trim(0);  // the decoded pictures and what is left of the reserve
#endif
}

void KeepFreedPictures() {
#ifdef KORVALA_KEEPS_HEAP
  GKeep = true;
  if (!GStarting) KeepPictures();
#endif
}

size_t StartupHeapReserve() { return GReserve; }

}  // namespace korvala
