#pragma once
// What the hub's tests share about plug-ins: the record of calls the test
// libraries (tests/plugins/RecordingPlugin.cpp) report through the test
// program's exported RecordPluginCall, the libraries whose VmoCreate should
// fail, and installing the libraries into the device root's \Windows,
// which is the test program's own folder.

#include <string>
#include <vector>

namespace hub_test {

// "Tapstrip.dll VmoCreate 2", in the order the calls came; the record is
// emptied.
std::vector<std::string> TakePluginCalls();
// VmoCreate of the library of that file name returns 0 while set.
void FailCreate(const std::string& module, bool fail);
// Forgets every failure and call.
void ResetPluginRecorder();

// Copies a library built beside the tests into \Windows\<as>.
void InstallPlugin(const std::string& builtName, const std::string& as);
// Writes a file with the given content to \Windows\<as>.
void WriteWindowsFile(const std::string& as, const std::string& content);
// Deletes \Windows\<as>.
void RemoveWindowsFile(const std::string& as);

}  // namespace hub_test
