# Spoken phrases recorded at build time by espeak-ng.
#
#   voltora_add_speech(<target> [DESTINATION <device folder>] [COMPONENT <component>]
#                      PHRASES <file.wav> "<words>" [<file.wav> "<words>" ...])
#
# Adds one build step per phrase that writes <file.wav> into
# <binary dir>/speech: 16-bit mono PCM at 22,050 Hz, espeak-ng's only output
# format, which the platform's sound layer plays. <target> is a custom target
# built with ALL that depends on every file; its property VOLTORA_SPEECH_FILES
# lists them. The files install into DESTINATION (the device root's top
# folder by default) as part of COMPONENT (device by default).
#
# espeak-ng is required: without it CMake stops and names the package that
# provides it (`./voltora bootstrap` installs it).

function(voltora_add_speech target)
  cmake_parse_arguments(ARG "" "DESTINATION;COMPONENT" "PHRASES" ${ARGN})
  if(NOT ARG_DESTINATION)
    set(ARG_DESTINATION .)
  endif()
  if(NOT ARG_COMPONENT)
    set(ARG_COMPONENT device)
  endif()
  list(LENGTH ARG_PHRASES count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "voltora_add_speech(${target}): PHRASES takes pairs of a file name and its words")
  endif()

  find_program(VOLTORA_ESPEAK_NG espeak-ng)
  if(NOT VOLTORA_ESPEAK_NG)
    message(FATAL_ERROR
      "espeak-ng was not found; ${target} is recorded with it at build time. "
      "Install the Debian package espeak-ng (./voltora bootstrap installs it) and configure again.")
  endif()

  set(folder "${CMAKE_CURRENT_BINARY_DIR}/speech")
  set(files "")
  math(EXPR last "${count} - 1")
  foreach(index RANGE 0 ${last} 2)
    math(EXPR wordsIndex "${index} + 1")
    list(GET ARG_PHRASES ${index} name)
    list(GET ARG_PHRASES ${wordsIndex} words)
    if(NOT name MATCHES "^[A-Za-z0-9_-]+\\.wav$")
      message(FATAL_ERROR "voltora_add_speech(${target}): \"${name}\" is not a plain .wav file name")
    endif()
    set(output "${folder}/${name}")
    # An argument vector, never a shell: the words reach espeak-ng as one
    # argument, whatever they hold. -z leaves out the pause after the last
    # sentence, -b 1 reads the words as UTF-8.
    add_custom_command(OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
      COMMAND "${VOLTORA_ESPEAK_NG}" -v en-us -z -b 1 -w "${output}" -- "${words}"
      COMMENT "Recording ${name}: \"${words}\""
      VERBATIM)
    list(APPEND files "${output}")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${files})
  set_target_properties(${target} PROPERTIES VOLTORA_SPEECH_FILES "${files}")
  install(FILES ${files} DESTINATION "${ARG_DESTINATION}" COMPONENT ${ARG_COMPONENT})
endfunction()
