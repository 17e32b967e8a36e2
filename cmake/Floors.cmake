# The floors of the code. Each source folder is one static library, and its headers are
# reached as "<folder>/<header>.h" only by code that links it: the library's include root in
# the build tree holds a link to its own folder and nothing else, so an include of a floor
# that the including code does not link (a floor above it) does not compile.
#
#   add_floor(<folder> SOURCES ... [PUBLIC deps...] [PRIVATE deps...])
#
# PUBLIC: what the floor's own headers hand on to code above it; PRIVATE: what only its
# sources use.
function(add_floor name)
  cmake_parse_arguments(FLOOR "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/floors/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${name} ${root}/${name} SYMBOLIC)
  add_library(${name} STATIC ${FLOOR_SOURCES})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${FLOOR_PUBLIC} PRIVATE ${FLOOR_PRIVATE})
  # For the check that a floor's sources cannot include a floor above (tests/floors/).
  set_property(GLOBAL PROPERTY FLOOR_USES_${name} ${FLOOR_PUBLIC} ${FLOOR_PRIVATE})
endfunction()
