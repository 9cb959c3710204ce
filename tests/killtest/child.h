#pragma once
// Starting the app as a child process and ending it with SIGKILL.
#include <string>
#include <vector>

namespace killtest {

struct ChildResult {
  bool killed = false;  // false: it had already exited by itself
  int exitCode = -1;    // when it exited by itself
};

// Starts `app` with `args` (output to `logPath`), waits `seconds`, then kills it with SIGKILL
// unless it has exited by then.
ChildResult runAndKill(const std::string& app, const std::vector<std::string>& args,
                       const std::string& logPath, double seconds);

// Runs `app` with `args` to its end; the exit code (-1 if it did not exit normally) and the
// wall time it took.
int runToEnd(const std::string& app, const std::vector<std::string>& args,
             const std::string& logPath, double& seconds);

}  // namespace killtest
