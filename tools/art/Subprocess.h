#pragma once
// Runs a helper program from an argument vector, never through a shell, so
// that file names with blanks or quotes reach it unchanged.

#include <cstdint>
#include <string>
#include <vector>

#include "Result.h"

namespace art {

struct ProgramRun {
  // The exit status, or -1 when a signal ended the program.
  int exitStatus = -1;
  std::vector<std::uint8_t> output;
  std::string errors;
};

// arguments[0] is the program: a path, or a name looked up in PATH. Its
// standard input is /dev/null; its standard output and error are collected
// whole. A problem means the program could not be started or waited for; a
// program that ran and failed is a ProgramRun with a non-zero status.
Result<ProgramRun> RunProgram(const std::vector<std::string>& arguments);

}  // namespace art
