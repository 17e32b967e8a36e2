# Turns a resource list into C++: one byte array per entry, and the table that the platform's
# FindResourceA / SizeofResource / LoadResource / LockResource read.
#
#   cmake -DLIST=<list file> -DOUTPUT=<source to write> -P EmbedResources.cmake
#
# A list line is "NAME TYPE FILE"; FILE is relative to the list's folder; # starts a comment.

# Win32's numbers for the resource types a list may name.
set(type_RCDATA 10)
set(type_ICON 3)
set(type_GROUP_ICON 14)
set(type_STRING 6)

get_filename_component(folder "${LIST}" DIRECTORY)
file(STRINGS "${LIST}" lines)
set(arrays "")
set(entries "")
set(index 0)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(LENGTH fields count)
  if(NOT count EQUAL 3)
    message(FATAL_ERROR "${LIST}: expected NAME TYPE FILE, got: ${line}")
  endif()
  list(GET fields 0 name)
  list(GET fields 1 type)
  list(GET fields 2 file)
  if(NOT DEFINED type_${type})
    message(FATAL_ERROR "${LIST}: unknown resource type ${type}")
  endif()
  file(READ "${folder}/${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  # An empty resource still needs an array of some length; its size stays 0.
  if(size EQUAL 0)
    set(bytes "0x00,")
  endif()
  string(APPEND arrays "// ${file}\nconst unsigned char resource${index}[] = {\n    ${bytes}\n};\n\n")
  string(APPEND entries "    {${type_${type}}, \"${name}\", resource${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp"
"// Generated from ${LIST} by cmake/EmbedResources.cmake. Do not edit.
#include \"platform/resources.h\"

namespace {

${arrays}} // namespace

const EmbeddedResource embeddedResources[] = {
${entries}};
const int embeddedResourceCount = ${index};
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
