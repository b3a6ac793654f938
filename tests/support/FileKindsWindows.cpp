// Windows keeps its named pipes in a namespace of their own, never among files.
#include "tests/support/FileKinds.h"

namespace korvala::test {

bool MakeNamedPipe(const std::string&) { return false; }

}  // namespace korvala::test
