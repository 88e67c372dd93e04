# Pictures drawn at build time from SVG sources by voltora-art (tools/art).
#
#   voltora_add_pictures(<target> MANIFEST <file> [OUTPUT_DIR <dir>])
#
# Reads the picture manifest when CMake configures, and again whenever the
# manifest changes, and adds one build step per picture. A step depends on
# the picture's drawing and on its own manifest line only, so editing one
# drawing or one line redraws that picture alone. <target> is a custom
# target built with ALL that depends on every picture. Its properties:
#   VOLTORA_PICTURES_LOW_DIR   folder of the 96-dpi files (<dir>/lo)
#   VOLTORA_PICTURES_HIGH_DIR  folder of the high-resolution files (<dir>/hi)
#   VOLTORA_PICTURES_FILES     every file the target makes
#   VOLTORA_PICTURES_DIR       the folder holding both (<dir>)
# A picture keeps its name in both folders: <name>.bmp or <name>.png.
#
#   voltora_add_picture_library(NAME <Device.dll> PICTURES <target>
#                               RESOURCES <script.rc> [FOLDER low|high]
#                               [TARGET name] [any other voltora_add_module option])
#
# A resource-only library (voltora_add_module without sources) of pictures
# made by <target>. The resource compiler reads files relative to the
# script, so the script is copied into the pictures' folder when CMake
# configures: into <dir> without FOLDER, where it names "lo/x.png" and
# "hi/x.png" to hold both variants; into <dir>/lo or <dir>/hi with FOLDER,
# where it names "x.png", so that one script makes a library pair of the
# same ids at either resolution. Headers the script includes are found
# beside the original. Problems in the script are reported in the copy,
# whose lines are the original's.
#
# CMake reads only what it needs to name the files (name, source, format,
# whether there is a high-resolution variant); voltora-art checks every field
# when it draws, and both report a bad line as "<manifest>:<line>: error: ...".

# Reads a manifest into parallel lists <prefix>_NAMES, _SOURCES, _FORMATS,
# _HIRES (ON or OFF), _LINE_NUMBERS and _LINES (each line with its fields
# separated by single blanks). Usable from scripts (cmake -P) as well.
function(voltora_read_picture_manifest manifest prefix)
  file(READ "${manifest}" content)
  set(names "")
  set(sources "")
  set(formats "")
  set(hires "")
  set(numbers "")
  set(lines "")
  set(lineNumber 0)
  set(field "([^ \t\r]+)")
  set(gap "[ \t\r]+")
  while(NOT content STREQUAL "")
    string(FIND "${content}" "\n" end)
    if(end EQUAL -1)
      set(line "${content}")
      set(content "")
    else()
      string(SUBSTRING "${content}" 0 ${end} line)
      math(EXPR next "${end} + 1")
      string(SUBSTRING "${content}" ${next} -1 content)
    endif()
    math(EXPR lineNumber "${lineNumber} + 1")
    set(where "${manifest}:${lineNumber}: error:")

    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    # CMake lists split on ';' and group on brackets; no field needs them.
    if(line MATCHES "[][;]")
      message(FATAL_ERROR "${where} ';', '[' and ']' cannot be used in a picture line")
    endif()
    if(NOT line MATCHES "^${field}${gap}${field}${gap}${field}${gap}${field}${gap}${field}${gap}${field}${gap}${field}$")
      message(FATAL_ERROR "${where} expected 7 fields (name source format size frames key hires)")
    endif()
    set(fields "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} ${CMAKE_MATCH_5} ${CMAKE_MATCH_6} ${CMAKE_MATCH_7}")
    set(name "${CMAKE_MATCH_1}")
    set(source "${CMAKE_MATCH_2}")
    set(format "${CMAKE_MATCH_3}")
    set(hasHigh ON)
    if(CMAKE_MATCH_7 STREQUAL "-")
      set(hasHigh OFF)
    endif()
    if(NOT format MATCHES "^(bmp|png)$")
      message(FATAL_ERROR "${where} format '${format}': bmp or png")
    endif()
    list(FIND names "${name}" earlier)
    if(NOT earlier EQUAL -1)
      list(GET numbers ${earlier} earlierLine)
      message(FATAL_ERROR "${where} name '${name}' is already used on line ${earlierLine}")
    endif()
    list(APPEND names "${name}")
    list(APPEND sources "${source}")
    list(APPEND formats "${format}")
    list(APPEND hires ${hasHigh})
    list(APPEND numbers ${lineNumber})
    list(APPEND lines "${fields}")
  endwhile()
  set(${prefix}_NAMES "${names}" PARENT_SCOPE)
  set(${prefix}_SOURCES "${sources}" PARENT_SCOPE)
  set(${prefix}_FORMATS "${formats}" PARENT_SCOPE)
  set(${prefix}_HIRES "${hires}" PARENT_SCOPE)
  set(${prefix}_LINE_NUMBERS "${numbers}" PARENT_SCOPE)
  set(${prefix}_LINES "${lines}" PARENT_SCOPE)
endfunction()

function(voltora_add_pictures target)
  cmake_parse_arguments(ARG "" "MANIFEST;OUTPUT_DIR" "" ${ARGN})
  if(NOT ARG_MANIFEST)
    message(FATAL_ERROR "voltora_add_pictures(${target}) needs MANIFEST")
  endif()
  get_filename_component(manifest "${ARG_MANIFEST}" ABSOLUTE)
  get_filename_component(artDir "${manifest}" DIRECTORY)
  set(outDir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  if(ARG_OUTPUT_DIR)
    get_filename_component(outDir "${ARG_OUTPUT_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${manifest}")

  voltora_read_picture_manifest("${manifest}" pictures)
  set(allFiles "")
  set(index 0)
  foreach(name IN LISTS pictures_NAMES)
    list(GET pictures_SOURCES ${index} source)
    list(GET pictures_FORMATS ${index} format)
    list(GET pictures_HIRES ${index} hasHigh)
    list(GET pictures_LINES ${index} line)
    math(EXPR index "${index} + 1")

    # The step depends on its own line through a stamp file that is
    # rewritten only when the line's fields change, so editing one line of
    # the manifest leaves the other pictures alone.
    set(stamp "${outDir}/lines/${name}.line")
    set(old "")
    if(EXISTS "${stamp}")
      file(READ "${stamp}" old)
    endif()
    if(NOT old STREQUAL "${line}\n")
      file(WRITE "${stamp}" "${line}\n")
    endif()

    set(files "${outDir}/lo/${name}.${format}")
    if(hasHigh)
      list(APPEND files "${outDir}/hi/${name}.${format}")
    endif()
    add_custom_command(OUTPUT ${files}
      COMMAND voltora-art --manifest "${manifest}" --picture "${name}" --out-dir "${outDir}"
              --rsvg-convert "${VOLTORA_RSVG_CONVERT}"
      DEPENDS voltora-art "${artDir}/${source}" "${stamp}"
      COMMENT "Drawing picture ${name}"
      VERBATIM)
    list(APPEND allFiles ${files})
  endforeach()

  add_custom_target(${target} ALL DEPENDS ${allFiles})
  set_target_properties(${target} PROPERTIES
    VOLTORA_PICTURES_DIR "${outDir}"
    VOLTORA_PICTURES_LOW_DIR "${outDir}/lo"
    VOLTORA_PICTURES_HIGH_DIR "${outDir}/hi"
    VOLTORA_PICTURES_FILES "${allFiles}")
endfunction()

function(voltora_add_picture_library)
  cmake_parse_arguments(ARG "" "NAME;TARGET;PICTURES;RESOURCES;FOLDER" "INCLUDE_DIRS" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_PICTURES OR NOT ARG_RESOURCES)
    message(FATAL_ERROR "voltora_add_picture_library needs NAME, PICTURES and RESOURCES")
  endif()
  get_target_property(dir ${ARG_PICTURES} VOLTORA_PICTURES_DIR)
  if(NOT dir)
    message(FATAL_ERROR "voltora_add_picture_library(${ARG_NAME}): ${ARG_PICTURES} is not made by voltora_add_pictures")
  endif()
  if(ARG_FOLDER STREQUAL "low")
    set(dir "${dir}/lo")
  elseif(ARG_FOLDER STREQUAL "high")
    set(dir "${dir}/hi")
  elseif(ARG_FOLDER)
    message(FATAL_ERROR "voltora_add_picture_library(${ARG_NAME}): FOLDER is low or high, not '${ARG_FOLDER}'")
  endif()

  get_filename_component(script "${ARG_RESOURCES}" ABSOLUTE)
  get_filename_component(scriptName "${script}" NAME)
  get_filename_component(scriptDir "${script}" DIRECTORY)
  configure_file("${script}" "${dir}/${scriptName}" COPYONLY)

  set(target "${ARG_NAME}")
  if(ARG_TARGET)
    set(target "${ARG_TARGET}")
  endif()
  voltora_add_module(NAME "${ARG_NAME}" TARGET "${target}" RESOURCES "${dir}/${scriptName}"
                     INCLUDE_DIRS "${scriptDir}" ${ARG_INCLUDE_DIRS} ${ARG_UNPARSED_ARGUMENTS})
  # The compiler's depfile names the pictures once it has run; before the
  # first run, this makes sure they are drawn first.
  add_dependencies(${target} ${ARG_PICTURES})
endfunction()
