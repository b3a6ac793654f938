// Runs one of the built command-line tools as a user would, through the shell, and
// gives back its exit status and what it printed.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/Paths.h"

namespace korvala::test {

// The asset painter and the font it paints with, where the build leaves them.
inline const std::string kAssetsTool = BuiltFile("/tools/assets/assets");
inline const std::string kAssetsFont = BuiltFile("/tools/assets/font.fnt");

struct TToolRun {
  int Status = -1;  // exit status; -1 when the tool did not exit normally
  std::string Out;
  std::string Err;
};

inline std::string ShellQuote(const std::string& Text) {
  std::string Out = "'";
  for (const char C : Text) Out += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Out + "'";
}

// Program with Args, each passed as one argument; its output goes through files in
// ScratchDir (an existing folder the test owns).
inline TToolRun RunTool(const std::string& Program, const std::vector<std::string>& Args,
                        const std::string& ScratchDir) {
  const std::string OutFile = ScratchDir + "/tool-stdout.txt", ErrFile = ScratchDir + "/tool-stderr.txt";
  std::string Command = ShellQuote(Program);
  for (const std::string& Arg : Args) Command += " " + ShellQuote(Arg);
  Command += " >" + ShellQuote(OutFile) + " 2>" + ShellQuote(ErrFile);
  const int Raw = std::system(Command.c_str());
  const auto Read = [](const std::string& Name) {
    std::ifstream In(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  };
  return TToolRun{WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1, Read(OutFile), Read(ErrFile)};
}

// Program with each of ArgSets started at the same moment, as separate processes;
// the results in the order of ArgSets.
inline std::vector<TToolRun> RunToolsAtOnce(const std::string& Program,
                                            const std::vector<std::vector<std::string>>& ArgSets,
                                            const std::string& ScratchDir) {
  std::string Script;
  for (size_t i = 0; i < ArgSets.size(); ++i) {
    const std::string Base = ScratchDir + "/tool-" + std::to_string(i);
    Script += "{ " + ShellQuote(Program);
    for (const std::string& Arg : ArgSets[i]) Script += " " + ShellQuote(Arg);
    Script += " >" + ShellQuote(Base + ".out") + " 2>" + ShellQuote(Base + ".err") + "; echo $? >" +
              ShellQuote(Base + ".status") + "; } &\n";
  }
  Script += "wait\n";
  std::system(("sh -c " + ShellQuote(Script)).c_str());
  const auto Read = [](const std::string& Name) {
    std::ifstream In(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  };
  std::vector<TToolRun> Runs;
  for (size_t i = 0; i < ArgSets.size(); ++i) {
    const std::string Base = ScratchDir + "/tool-" + std::to_string(i);
    const std::string Status = Read(Base + ".status");
    const int Code = Status.empty() ? -1 : std::atoi(Status.c_str());
    Runs.push_back({Code > 128 ? -1 : Code, Read(Base + ".out"), Read(Base + ".err")});
  }
  return Runs;
}

// Program run under a file-size limit of Blocks blocks of 512 bytes (ulimit -f).
inline TToolRun RunToolWithFileLimit(const std::string& Program, const std::vector<std::string>& Args,
                                     const std::string& ScratchDir, int Blocks) {
  std::vector<std::string> ShellArgs = {"-c", "ulimit -f " + std::to_string(Blocks) + " && exec \"$0\" \"$@\"",
                                        Program};
  ShellArgs.insert(ShellArgs.end(), Args.begin(), Args.end());
  return RunTool("/bin/sh", ShellArgs, ScratchDir);
}

}  // namespace korvala::test
