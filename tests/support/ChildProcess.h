// Runs a piece of a test in a child process: as the unprivileged user "nobody" where
// permissions must count (root ignores them), or under a file-size limit, as a full
// disk would refuse a write. What the child says on stderr comes back.
#pragma once

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

namespace korvala::test {

constexpr uid_t Nobody = 65534;
inline const bool AsRoot = geteuid() == 0;

struct TOutcome {
  int Exit = -1;  // Body's result as the exit code; 128 + the signal when it was killed
  std::string Said;
};

// Runs Body in a child process, as "nobody" when Unprivileged and running as root,
// under a file-size limit of Limit bytes when Limit > 0. SIGXFSZ is ignored as the game
// does. Body's result is the exit code; what it writes on stderr comes back.
inline TOutcome RunInChild(const std::function<int()>& Body, bool Unprivileged, rlim_t Limit = 0) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return {};
  const pid_t Child = fork();
  if (Child == 0) {
    close(Pipe[0]);
    dup2(Pipe[1], STDERR_FILENO);
    std::signal(SIGXFSZ, SIG_IGN);
    if (Unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0)) {
      _exit(103);
    }
    if (Limit > 0) {
      rlimit Small{Limit, Limit};
      if (setrlimit(RLIMIT_FSIZE, &Small) != 0) _exit(104);
    }
    const int Result = Body();
    std::fflush(stderr);
    _exit(Result);
  }
  close(Pipe[1]);
  TOutcome Outcome;
  char Buffer[4096];
  for (ssize_t N; (N = read(Pipe[0], Buffer, sizeof Buffer)) > 0;) {
    Outcome.Said.append(Buffer, static_cast<size_t>(N));
  }
  close(Pipe[0]);
  int Status = 0;
  waitpid(Child, &Status, 0);
  Outcome.Exit = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  return Outcome;
}

}  // namespace korvala::test
