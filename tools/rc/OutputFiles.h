#pragma once
// The files the compiler leaves for the build: the table itself, a C++
// source that links it into the module as the exported, sized symbol
// voltora_resource_table, and a make-style list of the files it read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rc {

// The C++ source for a table stored at tablePath (an absolute path).
// The bytes are pulled in by the assembler (.incbin) rather than spelled
// out as an array, so large images cost no compile time. Nullopt when the
// path cannot be written in an assembler string.
std::optional<std::string> TableSource(const std::filesystem::path& tablePath, const std::string& scriptName);

// "target: dep dep ..." with spaces escaped as make and Ninja expect.
std::string DependencyList(const std::filesystem::path& target, const std::vector<std::filesystem::path>& inputs);

// Writes bytes to path unless the file already holds exactly them, so that
// an unchanged table does not rebuild its module. False on failure.
bool WriteIfChanged(const std::filesystem::path& path, const std::string& bytes);

}  // namespace rc
