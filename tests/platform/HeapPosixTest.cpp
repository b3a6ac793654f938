// The heap around start-up: pictures' blocks come from one grown heap, also a
// decoding thread's, and a freed one is reused; after start-up, start-up's memory and
// what is freed later go back; with freed pictures kept they stay.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/Heap.h"

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define KORVALA_TEST_HEAP 1
#include <unistd.h>
#endif

namespace korvala {
namespace {

#ifdef KORVALA_TEST_HEAP
constexpr size_t kPicture = size_t{16} << 20;  // a large picture: 2048 x 2048

void Check(bool Holds, const char* What) {
  if (Holds) return;
  std::fprintf(stderr, "not so: %s\n", What);
  std::_Exit(1);
}

char* Top() { return static_cast<char*>(sbrk(0)); }

// The heap lies below its top; mapped blocks lie far above it.
bool InHeap(const void* P) {
  const auto* At = static_cast<const char*>(P);
  return At < Top() && Top() - At < (ptrdiff_t{1} << 30);
}

// Whether the mapping that holds At carries the flag (two letters) in its smaps'
// VmFlags line: "hg" asks for huge pages, "nh" declines them.
bool MappingHas(const void* At, const char* Flag) {
  std::ifstream Maps("/proc/self/smaps");
  const auto Address = reinterpret_cast<uintptr_t>(At);
  bool Inside = false;
  for (std::string Line; std::getline(Maps, Line);) {
    uintptr_t From = 0, To = 0;
    if (std::sscanf(Line.c_str(), "%lx-%lx ", &From, &To) == 2) {
      Inside = From <= Address && Address < To;
    } else if (Inside && Line.rfind("VmFlags:", 0) == 0) {
      return (Line + " ").find(std::string(" ") + Flag + " ") != std::string::npos;
    }
  }
  return false;
}

void* Touched(size_t Size) {
  void* P = std::malloc(Size);
  Check(P != nullptr, "a picture's block is allocated");
  std::memset(P, 1, Size);
  return P;
}

void** EightPictures() {
  static void* Blocks[8];
  for (void*& Block : Blocks) Block = Touched(kPicture);
  return Blocks;
}

void FreeEight(void** Blocks) {
  for (int i = 7; i >= 0; --i) std::free(Blocks[i]);
}

void WalkTheHeap() {
  PrepareHeapForStartup();
  Check(StartupHeapReserve() >= (size_t{128} << 20), "start-up reserves its heap at once");
  char* const Reserved = Top();
  // The thread first: its own small blocks then lie below the pictures.
  void* FromThread = nullptr;
  std::thread([&FromThread] { FromThread = Touched(kPicture); }).join();
  Check(InHeap(FromThread), "a decoding thread's block comes from the same heap");
  void* Held = Touched(kPicture);
  Check(InHeap(Held), "a picture's block comes from the heap during start-up");
  Check(MappingHas(Held, "hg"), "start-up's heap asks for huge pages");
  std::free(FromThread);
  void* Again = Touched(kPicture);
  Check(InHeap(Again) && Top() == Reserved, "a freed block is reused: the heap neither shrinks nor grows");
  std::free(Again);
  Check(Top() == Reserved, "the reserve stays for the whole start-up");

  EndStartupHeap();
  Check(Top() < Reserved - (size_t{128} << 20), "start-up's memory goes back when it ends");
  Check(MappingHas(Held, "nh"), "after start-up the heap declines huge pages");
  char* const Settled = Top();
  std::free(Held);
  FreeEight(EightPictures());
  Check(Top() <= Settled + 2 * kPicture + (1 << 20), "after start-up, what lies free above 32 MB goes back");

  KeepFreedPictures();
  void** Kept = EightPictures();
  Check(InHeap(Kept[0]), "with pictures kept, a large block comes from the heap");
  char* const WithKept = Top();
  FreeEight(Kept);
  Check(Top() == WithKept, "with pictures kept, freed ones stay in the heap");
}
#endif

TEST(HeapTest, StartupServesPicturesFromOneGrownHeapThenGivesItBack) {
#ifndef KORVALA_TEST_HEAP
  GTEST_SKIP() << "the heap is tuned with glibc's own allocator only";
#else
  // In a process of its own (the test program started again), where no earlier test's
  // thread has yet made glibc settle its arenas.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        WalkTheHeap();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace korvala
