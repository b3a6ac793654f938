// Runs one of the built command-line tools as a user would, through the shell, and
// gives back its exit status and what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace korvala::test {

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

}  // namespace korvala::test
