// Runs a fuzz target's entry point over every file of its corpus directories, so the
// corpus is replayed in ctest without a fuzzing engine. Built with -fsanitize=fuzzer
// instead, the target is a real libFuzzer program and this file is left out.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

int main(int argc, char** argv) {
  int Files = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code Error;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(argv[i], Error)) {
      if (!Entry.is_regular_file()) continue;
      std::ifstream In(Entry.path(), std::ios::binary);
      std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(In)), {});
      LLVMFuzzerTestOneInput(Bytes.data(), Bytes.size());
      ++Files;
    }
    if (Error) {
      std::fprintf(stderr, "cannot read corpus %s: %s\n", argv[i], Error.message().c_str());
      return 1;
    }
  }
  std::printf("replayed %d inputs\n", Files);
  return 0;
}
