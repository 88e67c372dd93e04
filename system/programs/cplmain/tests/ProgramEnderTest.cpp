// Ending a program's process: a real child process is ended, and the
// calling process and the ids that are never a program are refused.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cplmain/ProgramEnder.h"

extern char** environ;

namespace platform::cplmain {
namespace {

TEST(EndProgramProcess, EndsARunningProcess) {
  pid_t child = 0;
  char program[] = "/bin/sleep";
  char seconds[] = "60";
  char* arguments[] = {program, seconds, nullptr};
  ASSERT_EQ(posix_spawn(&child, program, nullptr, nullptr, arguments, environ), 0);
  EXPECT_TRUE(EndProgramProcess(static_cast<DWORD>(child)));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

TEST(EndProgramProcess, RefusesItselfAndIdsThatAreNoProgram) {
  for (DWORD id : {DWORD{0}, DWORD{1}, static_cast<DWORD>(getpid())}) EXPECT_FALSE(EndProgramProcess(id)) << id;
}

}  // namespace
}  // namespace platform::cplmain
