/*
 * Appends Rest to each folder unchanged; no separator is put between them.
 */
#include "tests/support/Paths.h"

namespace korvala::test {

std::string BuiltFile(const std::string& Rest) { return KORVALA_BINARY_DIR + Rest; }
std::string SourceFile(const std::string& Rest) { return KORVALA_SOURCE_DIR + Rest; }

}  // namespace korvala::test
