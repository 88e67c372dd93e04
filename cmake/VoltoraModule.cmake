# The suite's deliverables: modules (shared libraries under their device
# names, such as Gaugelet.dll) and programs (executables such as Vimo.exe),
# each carrying its own resource table, and the install step that places
# them into a device root.
#
#   voltora_add_module(NAME Gaugelet.dll SOURCES ... [RESOURCES Gaugelet.rc]
#                      [ORDINALS 240=InitializeCustomItem ...] [LIBS ...]
#                      [INCLUDES ...] [DESTINATION "Windows"] [COMPONENT device]
#                      [TARGET name] [NO_INSTALL])
#   voltora_add_program(NAME Vimo.exe SOURCES ... [RESOURCES Vimo.rc] ...)
#   voltora_add_resources(target [SCRIPT x.rc] [ORDINALS ...] [INCLUDE_DIRS ...])
#
# The CMake target is named after the device name (Gaugelet.dll) unless
# TARGET says otherwise. Installed files find libvoltora-platform.so in the
# root's Windows folder through an $ORIGIN-relative RPATH; in the build
# tree they find it through the build's RPATH.

set(VOLTORA_DEFAULT_DESTINATION "Program Files/Quillon/Voltina" CACHE STRING
    "Device folder the suite's modules and programs are installed to")
if(DEFINED ENV{VOLTORA_ROOT} AND NOT "$ENV{VOLTORA_ROOT}" STREQUAL "")
  set(_voltora_root_default "$ENV{VOLTORA_ROOT}")
else()
  set(_voltora_root_default "$ENV{HOME}/.local/share/voltora/device")
endif()
set(VOLTORA_DEVICE_ROOT "${_voltora_root_default}" CACHE PATH "Device root that `device-install` installs into")

# Compiles a resource script (or only an ordinal list) into target.
function(voltora_add_resources target)
  cmake_parse_arguments(ARG "" "SCRIPT" "ORDINALS;INCLUDE_DIRS" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}.resources")
  set(args --table "${out}.vrt" --source "${out}.cpp")
  foreach(dir IN LISTS ARG_INCLUDE_DIRS)
    list(APPEND args --include-dir "${dir}")
  endforeach()
  foreach(ordinal IN LISTS ARG_ORDINALS)
    list(APPEND args --ordinal "${ordinal}")
  endforeach()
  set(depends voltora-rc)
  set(depfile "")
  if(ARG_SCRIPT)
    # The headers and images a script names are listed by the compiler.
    get_filename_component(script "${ARG_SCRIPT}" ABSOLUTE)
    list(APPEND args --depfile "${out}.d" "${script}")
    list(APPEND depends "${script}")
    set(depfile DEPFILE "${out}.d")
  endif()
  add_custom_command(OUTPUT "${out}.cpp" "${out}.vrt"
    COMMAND voltora-rc ${args}
    DEPENDS ${depends}
    ${depfile}
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  # The table is data, compiled on its own rather than batched with code.
  set_source_files_properties("${out}.cpp" PROPERTIES OBJECT_DEPENDS "${out}.vrt"
    SKIP_UNITY_BUILD_INCLUSION ON)
  target_sources(${target} PRIVATE "${out}.cpp")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    # A program's table is found through the dynamic symbol table, which
    # holds only what is exported.
    target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=voltora_resource_table")
  endif()
endfunction()

# Settings shared by modules and programs: hidden symbols so that each file
# keeps its own copy of statically linked code, RPATH and install.
function(_voltora_deliverable target name destination component no_install)
  string(REGEX MATCH "^(.*)(\\.[^.]*)$" _ "${name}")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "${name}: a device name needs an extension such as .dll or .exe")
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME "${CMAKE_MATCH_1}"
    SUFFIX "${CMAKE_MATCH_2}"
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  voltora_target_defaults(${target})
  # Unique (STB_GNU_UNIQUE) symbols would pin a module in memory after
  # FreeLibrary; static libraries' symbols stay inside the module.
  target_compile_options(${target} PRIVATE -fno-gnu-unique)
  target_link_options(${target} PRIVATE "LINKER:--exclude-libs,ALL")
  target_link_libraries(${target} PRIVATE platform)
  # The platform's internal headers are for the platform's and the
  # handheld's own modules and programs; the suite's see the public headers
  # only, so an internal include from suite code fails to build.
  if(VOLTORA_SYSTEM_CODE)
    target_include_directories(${target} PRIVATE ${VOLTORA_SYSTEM_INCLUDES})
  elseif(VOLTORA_PLATFORM_CODE)
    target_include_directories(${target} PRIVATE ${VOLTORA_PLATFORM_INTERNAL})
  endif()

  file(RELATIVE_PATH to_windows "/root/${destination}" "/root/Windows")
  if(to_windows STREQUAL "")
    set(rpath "$ORIGIN")
  else()
    set(rpath "$ORIGIN/${to_windows}")
  endif()
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}")
  if(NOT no_install)
    install(TARGETS ${target}
            LIBRARY DESTINATION "${destination}" COMPONENT ${component}
            RUNTIME DESTINATION "${destination}" COMPONENT ${component})
  endif()
endfunction()

function(voltora_add_module)
  cmake_parse_arguments(ARG "NO_INSTALL" "NAME;TARGET;RESOURCES;DESTINATION;COMPONENT"
                        "SOURCES;ORDINALS;LIBS;INCLUDES;INCLUDE_DIRS" ${ARGN})
  if(NOT ARG_NAME)
    message(FATAL_ERROR "voltora_add_module needs NAME")
  endif()
  set(target "${ARG_NAME}")
  if(ARG_TARGET)
    set(target "${ARG_TARGET}")
  endif()
  if(NOT ARG_DESTINATION)
    set(ARG_DESTINATION "${VOLTORA_DEFAULT_DESTINATION}")
  endif()
  if(NOT ARG_COMPONENT)
    set(ARG_COMPONENT device)
  endif()
  add_library(${target} SHARED ${ARG_SOURCES})
  # Modules are opened by path, never linked against, so they need no
  # SONAME; without one, two files of the same name never alias.
  set_target_properties(${target} PROPERTIES NO_SONAME ON)
  _voltora_deliverable(${target} "${ARG_NAME}" "${ARG_DESTINATION}" ${ARG_COMPONENT} "${ARG_NO_INSTALL}")
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_include_directories(${target} PRIVATE ${ARG_INCLUDES})
  voltora_add_resources(${target} SCRIPT "${ARG_RESOURCES}" ORDINALS ${ARG_ORDINALS}
                        INCLUDE_DIRS ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDE_DIRS})
endfunction()

function(voltora_add_program)
  cmake_parse_arguments(ARG "NO_INSTALL" "NAME;TARGET;RESOURCES;DESTINATION;COMPONENT"
                        "SOURCES;LIBS;INCLUDES;INCLUDE_DIRS" ${ARGN})
  if(NOT ARG_NAME)
    message(FATAL_ERROR "voltora_add_program needs NAME")
  endif()
  set(target "${ARG_NAME}")
  if(ARG_TARGET)
    set(target "${ARG_TARGET}")
  endif()
  if(NOT ARG_DESTINATION)
    set(ARG_DESTINATION "${VOLTORA_DEFAULT_DESTINATION}")
  endif()
  if(NOT ARG_COMPONENT)
    set(ARG_COMPONENT device)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  _voltora_deliverable(${target} "${ARG_NAME}" "${ARG_DESTINATION}" ${ARG_COMPONENT} "${ARG_NO_INSTALL}")
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_include_directories(${target} PRIVATE ${ARG_INCLUDES})
  voltora_add_resources(${target} SCRIPT "${ARG_RESOURCES}" INCLUDE_DIRS ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDE_DIRS})
endfunction()

# Installs the platform library into the root's Windows folder, where the
# installed modules' and programs' RPATH looks for it, as part of component.
function(voltora_install_platform component)
  install(TARGETS platform LIBRARY DESTINATION Windows COMPONENT ${component})
endfunction()
