/*
 * Forks and execs the app with its output sent to a log, then either waits for its end or kills it
 * after a delay. Both public functions start the child through the same helper and collect its
 * status with waitpid. A program that cannot be executed shows up as exit code 127.
 */
#include "killtest/child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>

namespace killtest {

namespace {

pid_t start(const std::string& app, const std::vector<std::string>& args,
            const std::string& logPath) {
  // These pointers refer to the caller's strings, which must stay alive until execv; the list has
  // to end with a null entry.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(app.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::close(fd);
    }
    ::execv(app.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

ChildResult runAndKill(const std::string& app, const std::vector<std::string>& args,
                       const std::string& logPath, double seconds) {
  ChildResult r;
  const pid_t pid = start(app, args, logPath);
  if (pid < 0) return r;
  // 1.25 s becomes 1 s and 250000000 ns, which keeps the nanosecond part below one second.
  const auto ns = static_cast<long long>(seconds * 1e9);
  timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  // An interrupted sleep writes the time left back into `ts`, so the loop goes on with the
  // remainder.
  while (::nanosleep(&ts, &ts) != 0) {
  }
  int status = 0;
  // WNOHANG yields 0 while the child still runs, so a match means it has already ended.
  if (::waitpid(pid, &status, WNOHANG) == pid) {
    r.exitCode = exitCodeOf(status);
    return r;
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  // It may still have exited by itself between the check and the signal.
  r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (!r.killed) r.exitCode = exitCodeOf(status);
  return r;
}

int runToEnd(const std::string& app, const std::vector<std::string>& args,
             const std::string& logPath, double& seconds) {
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = start(app, args, logPath);
  int status = 0;
  // `seconds` is left untouched when the start or the wait fails.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return exitCodeOf(status);
}

}  // namespace killtest
