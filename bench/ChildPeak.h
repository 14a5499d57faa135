#pragma once
// The peak memory of one piece of work, measured in a child process so that
// what the benchmark itself holds does not count.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vdbench {

// Peak resident size in MB of a child running fn once, or -1 when the child
// could not run or did not end normally.
template <class Fn_t>
double PeakOfChild(Fn_t fn) {
  const pid_t pid = fork();
  if (pid == 0) {
    fn();
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss / 1024.0;
}

}  // namespace vdbench
