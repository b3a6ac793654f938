// The heap on Windows is left as it is: the start-up tuning answers glibc's way of
// mapping large blocks (HeapPosix.cpp), and nothing tried here has been measured to help.
#include "platform/Heap.h"

namespace korvala {

void PrepareHeapForStartup() {}
void EndStartupHeap() {}
void KeepFreedPictures() {}
size_t StartupHeapReserve() { return 0; }

}  // namespace korvala
