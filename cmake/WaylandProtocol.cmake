# Code for a Wayland protocol, made from its XML with wayland-scanner at build time:
#   add_wayland_protocol(<sources-variable> <xml> [SERVER] [DIR <folder>])
# appends the generated glue (C) and the client's header (a compositor's with SERVER) to the
# variable; they lie in DIR, WAYLAND_GENERATED_DIR unless given, which the code that includes
# them adds to its include path.
#
# Run as a script (cmake -P this-file HEADER=<path>), it makes a generated header fit for C++:
# a request's argument named `namespace` (the layer shell's) becomes `name_space`.
if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${HEADER}" text)
  string(REGEX REPLACE "([^A-Za-z0-9_])namespace([^A-Za-z0-9_])" "\\1name_space\\2" text "${text}")
  file(WRITE "${HEADER}" "${text}")
  return()
endif()

set(WAYLAND_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated/wayland)
file(MAKE_DIRECTORY ${WAYLAND_GENERATED_DIR})
set(WAYLAND_PROTOCOL_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(add_wayland_protocol list xml)
  cmake_parse_arguments(PROTOCOL "SERVER" "DIR" "" ${ARGN})
  set(side client)
  if(PROTOCOL_SERVER)
    set(side server)
  endif()
  set(dir ${WAYLAND_GENERATED_DIR})
  if(PROTOCOL_DIR)
    set(dir ${PROTOCOL_DIR})
    file(MAKE_DIRECTORY ${dir})
  endif()
  get_filename_component(base ${xml} NAME_WE)
  set(header ${dir}/${base}-${side}-protocol.h)
  set(glue ${dir}/${base}-protocol.c)
  add_custom_command(OUTPUT ${header}
    COMMAND ${WAYLAND_SCANNER} ${side}-header ${xml} ${header}
    COMMAND ${CMAKE_COMMAND} -DHEADER=${header} -P ${WAYLAND_PROTOCOL_SCRIPT}
    DEPENDS ${xml} ${WAYLAND_PROTOCOL_SCRIPT}
    COMMENT "Generating the ${side} header of ${base}" VERBATIM)
  add_custom_command(OUTPUT ${glue}
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${glue}
    DEPENDS ${xml}
    COMMENT "Generating the glue code of ${base}" VERBATIM)
  set(${list} ${${list}} ${header} ${glue} PARENT_SCOPE)
endfunction()
