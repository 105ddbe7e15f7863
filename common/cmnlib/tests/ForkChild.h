// Test helpers: a temporary directory and a forked child with a chosen
// environment whose output is caught in files of that directory.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "common/testsupport/WaitLimit.h"

namespace cmntest {

// A fresh directory under /tmp, removed with its contents.
class TempDirT {
 public:
  TempDirT() {
    char tmpl[] = "/tmp/cmn_test_XXXXXX";
    const char* made = mkdtemp(tmpl);
    m_path = made != nullptr ? made : "";
  }
  ~TempDirT() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  TempDirT(const TempDirT&) = delete;
  TempDirT& operator=(const TempDirT&) = delete;
  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool writeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
  return static_cast<bool>(out.flush());
}

struct ChildResultT {
  bool m_exited;
  int m_code;  // exit code, or the signal number when not exited
};

// Runs body() in a child and ends the child with its result. The child's
// environment lacks ASSERT_CONTINUE, ASSERT_DEBUG and COREDUMP except for
// those named in env (space-separated, set to "1"; ASSERT_DEBUG_EMPTY sets
// ASSERT_DEBUG to ""); it runs in dir with stdout and stderr going to the
// files "stdout" and "stderr" there.
template <typename BodyT>
ChildResultT runChild(const std::string& dir, const std::string& env, BodyT body) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    unsetenv("ASSERT_CONTINUE");
    unsetenv("ASSERT_DEBUG");
    unsetenv("COREDUMP");
    std::stringstream names(env);
    std::string name;
    while (names >> name) {
      if (name == "ASSERT_DEBUG_EMPTY")
        setenv("ASSERT_DEBUG", "", 1);
      else
        setenv(name.c_str(), "1", 1);
    }
    if (chdir(dir.c_str()) != 0) _exit(99);
    int out = open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(98);
    _exit(body());
  }
  int status = 0;
  if (pid < 0) return {false, -1};
  if (!testsupport::waitChildUntil(pid, status, testsupport::DeadlineC())) {
    std::ofstream(dir + "/stderr", std::ios::app) << "\n" << testsupport::waitedFor("the forked child") << "\n";
    return {false, SIGKILL};
  }
  if (WIFEXITED(status)) return {true, WEXITSTATUS(status)};
  return {false, WIFSIGNALED(status) ? WTERMSIG(status) : -1};
}

}  // namespace cmntest
