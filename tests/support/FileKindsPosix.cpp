/*
 * Makes a FIFO with mkfifo; an existing Path gives false.
 */
#include <sys/stat.h>

#include "tests/support/FileKinds.h"

namespace korvala::test {

bool MakeNamedPipe(const std::string& Path) { return ::mkfifo(Path.c_str(), 0600) == 0; }

}  // namespace korvala::test
