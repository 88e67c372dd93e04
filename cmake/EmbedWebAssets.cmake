# Writes a C++ file that holds the web viewer's files as string literals.
#   cmake -DOUT=WebAssetsData.cpp -DFILES="a.html;b.js" -P EmbedWebAssets.cmake
set(body "")
foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME)
  get_filename_component(ext "${file}" LAST_EXT)
  if(ext STREQUAL ".html")
    set(type "text/html; charset=utf-8")
  elseif(ext STREQUAL ".js")
    set(type "text/javascript; charset=utf-8")
  elseif(ext STREQUAL ".css")
    set(type "text/css; charset=utf-8")
  else()
    message(FATAL_ERROR "${file}: no content type for ${ext}")
  endif()
  file(READ "${file}" content)
  string(FIND "${content}" ")VOLTORA\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} contains the literal's end marker")
  endif()
  string(APPEND body "    {\"${name}\", \"${type}\", R\"VOLTORA(${content})VOLTORA\"},\n")
endforeach()
file(WRITE "${OUT}.tmp" "// Generated from system/device/web by cmake/EmbedWebAssets.cmake.
#include \"device/WebAssets.h\"

namespace platform::device {

std::span<const WebAsset> WebAssets() {
  static const WebAsset kAssets[] = {
${body}  };
  return kAssets;
}

}  // namespace platform::device
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
