# The resources of a program, embedded from its resource list (resources/<program>.resources).

# A resource table library made from a resource list (see cmake/EmbedResources.cmake).
function(add_resource_table name list)
  get_filename_component(list_path "${list}" ABSOLUTE)
  get_filename_component(list_folder "${list_path}" DIRECTORY)
  # The files a list names (RCDATA and ICON lines): the table is made again when one changes.
  file(STRINGS "${list_path}" lines REGEX "^[A-Za-z_0-9]+[ \t]+(RCDATA|ICON)[ \t]")
  set(files "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(GET fields 2 file)
    list(APPEND files "${list_folder}/${file}")
  endforeach()
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_path} -DOUTPUT=${output}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    DEPENDS "${list_path}" ${files} ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    COMMENT "Embedding the resources of ${list}")
  # Object files, not an archive: the platform asks for the table, so it must always be linked.
  add_library(${name} OBJECT "${output}")
  target_link_libraries(${name} PUBLIC platform)
endfunction()

# On Windows the same resource list becomes a resource script, which windres compiles. The
# script is written by a target of its own, name, on which every program that compiles it
# must depend: two programs that each ran the command themselves (the program and its screen
# saver) would write the same file at once in a parallel build.
function(add_resource_script name list)
  get_filename_component(list_path "${list}" ABSOLUTE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${name}.rc")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_path} -DOUTPUT=${output}
            -P ${PROJECT_SOURCE_DIR}/cmake/ResourceScript.cmake
    DEPENDS "${list_path}" ${PROJECT_SOURCE_DIR}/cmake/ResourceScript.cmake
    COMMENT "Writing the resource script of ${list}")
  add_custom_target(${name} DEPENDS "${output}")
endfunction()
