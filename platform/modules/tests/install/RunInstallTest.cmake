# Installs the probe component into a fresh device root and runs the
# installed program from there: it must find its module in \Windows and
# the platform library copied beside it, never the build tree's.
file(REMOVE_RECURSE "${ROOT}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --component install_test --prefix "${ROOT}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
foreach(file "Windows/libvoltora-platform.so" "Windows/InstallProbeLib.dll" "Windows/Shadow.dll"
             "Program Files/Quillon/Voltina/Shadow.dll" "Program Files/Quillon/Voltina/InstallProbe.exe")
  if(NOT EXISTS "${ROOT}/${file}")
    message(FATAL_ERROR "${file} was not installed")
  endif()
endforeach()
set(ENV{VOLTORA_ROOT} "${ROOT}")
execute_process(COMMAND "${ROOT}/Program Files/Quillon/Voltina/InstallProbe.exe"
                RESULT_VARIABLE ran OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${ROOT}")
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the installed program failed (${ran}): ${output}${errors}")
endif()
foreach(expected "answer=7" "module=from the module" "program=from the program"
                 "shadow=in the program folder at \\Program Files\\Quillon\\Voltina\\Shadow.dll"
                 "self=\\Program Files\\Quillon\\Voltina\\InstallProbe.exe" "self-by-name=yes"
                 "platform=${ROOT}/Program Files/Quillon/Voltina/../../../Windows/libvoltora-platform.so")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${expected}\" in:\n${output}")
  endif()
endforeach()
message(STATUS "${output}")
