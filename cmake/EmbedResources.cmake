# Turns a resource list into C++: one byte array per resource, and the table that the
# platform's FindResourceA / SizeofResource / LoadResource / LockResource read.
#
#   cmake -DLIST=<list file> -DOUTPUT=<source to write> -P EmbedResources.cmake
#
# A list line is "NAME TYPE WHAT"; # starts a comment. A NAME of digits is a number, found
# with MAKEINTRESOURCE. TYPE and WHAT:
#   RCDATA  FILE       the file's bytes (FILE relative to the list's folder)
#   ICON    FILE.ico   as a resource compiler takes an icon: each image of the file becomes
#                      an RT_ICON numbered from 1, and NAME an RT_GROUP_ICON listing them
#   STRING  "text"     string NAME of the string table, in blocks of 16 as Win32 keeps them
#                      (UTF-16, each string after its length); ASCII text only

set(type_RCDATA 10)
set(type_ICON 3)
set(type_GROUP_ICON 14)
set(type_STRING 6)

get_filename_component(folder "${LIST}" DIRECTORY)
file(STRINGS "${LIST}" lines)
set(arrays "")
set(entries "")
set(index 0)
set(next_icon 1)
set(string_blocks "")

# A resource: its bytes as lowercase hex, its type number and its name ("#N" for numbers).
function(add_resource type_number name hex)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  if(size EQUAL 0)
    set(bytes "0x00,")  # an array needs a length; the resource's size stays 0
  endif()
  string(APPEND arrays "const unsigned char resource${index}[] = {\n    ${bytes}\n};\n\n")
  string(APPEND entries "    {${type_number}, \"${name}\", resource${index}, ${size}},\n")
  math(EXPR next "${index} + 1")
  set(index ${next} PARENT_SCOPE)
  set(arrays "${arrays}" PARENT_SCOPE)
  set(entries "${entries}" PARENT_SCOPE)
endfunction()

function(resource_name text out)
  if(text MATCHES "^[0-9]+$")
    set(${out} "#${text}" PARENT_SCOPE)
  else()
    set(${out} "${text}" PARENT_SCOPE)
  endif()
endfunction()

# Little-endian numbers in hex text: read one at a byte offset, or write one of a width.
function(read_le hex offset bytes out)
  set(value 0)
  math(EXPR last "${bytes} - 1")
  foreach(i RANGE ${last} 0 -1)
    math(EXPR at "(${offset} + ${i}) * 2")
    string(SUBSTRING "${hex}" ${at} 2 byte)
    math(EXPR value "(${value} << 8) + 0x${byte}")
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()
function(write_le value bytes out)
  set(hex "")
  foreach(i RANGE 1 ${bytes})
    math(EXPR byte "${value} & 255" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${byte}" 2 -1 digits)
    string(LENGTH "${digits}" length)
    if(length EQUAL 1)
      set(digits "0${digits}")
    endif()
    string(APPEND hex "${digits}")
    math(EXPR value "${value} >> 8")
  endforeach()
  string(TOLOWER "${hex}" hex)
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[ \t]*#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([^ \t]+)[ \t]+([A-Z_]+)[ \t]+(.+)$")
    message(FATAL_ERROR "${LIST}: expected NAME TYPE WHAT, got: ${line}")
  endif()
  set(name_text "${CMAKE_MATCH_1}")
  set(type "${CMAKE_MATCH_2}")
  set(what "${CMAKE_MATCH_3}")
  resource_name("${name_text}" name)

  if(type STREQUAL "RCDATA")
    file(READ "${folder}/${what}" hex HEX)
    add_resource(${type_RCDATA} "${name}" "${hex}")

  elseif(type STREQUAL "ICON")
    file(READ "${folder}/${what}" hex HEX)
    read_le("${hex}" 4 2 count)
    write_le(0 2 group)
    write_le(1 2 kind)
    write_le(${count} 2 number)
    string(APPEND group "${kind}${number}")
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last})
      math(EXPR entry "6 + 16 * ${i}")
      math(EXPR entry_hex "${entry} * 2")
      string(SUBSTRING "${hex}" ${entry_hex} 24 fields)  # width … bytes in the resource
      read_le("${hex}" "${entry} + 8" 4 image_size)
      read_le("${hex}" "${entry} + 12" 4 image_offset)
      math(EXPR from "${image_offset} * 2")
      math(EXPR length "${image_size} * 2")
      string(SUBSTRING "${hex}" ${from} ${length} image)
      add_resource(${type_ICON} "#${next_icon}" "${image}")
      write_le(${next_icon} 2 id)
      string(APPEND group "${fields}${id}")
      math(EXPR next_icon "${next_icon} + 1")
    endforeach()
    add_resource(${type_GROUP_ICON} "${name}" "${group}")

  elseif(type STREQUAL "STRING")
    if(NOT name_text MATCHES "^[0-9]+$" OR NOT what MATCHES "^\"([ -~]*)\"$")
      message(FATAL_ERROR "${LIST}: a string needs a number and a quoted ASCII text: ${line}")
    endif()
    set(text "${CMAKE_MATCH_1}")
    math(EXPR block "${name_text} / 16 + 1")
    math(EXPR slot "${name_text} % 16")
    list(APPEND string_blocks ${block})
    set(block_${block}_${slot} "${text}")
    set(block_${block}_${slot}_set TRUE)

  else()
    message(FATAL_ERROR "${LIST}: unknown resource type ${type}")
  endif()
endforeach()

# Each block of the string table: 16 strings, each its length in UTF-16 units and the units.
if(string_blocks)
  list(REMOVE_DUPLICATES string_blocks)
  foreach(block IN LISTS string_blocks)
    set(hex "")
    foreach(slot RANGE 0 15)
      if(block_${block}_${slot}_set)
        set(text "${block_${block}_${slot}}")
        string(LENGTH "${text}" length)
        write_le(${length} 2 units)
        string(APPEND hex "${units}")
        if(length GREATER 0)
          math(EXPR last "${length} - 1")
          foreach(i RANGE 0 ${last})
            string(SUBSTRING "${text}" ${i} 1 char)
            string(HEX "${char}" code)
            string(APPEND hex "${code}00")
          endforeach()
        endif()
      else()
        string(APPEND hex "0000")
      endif()
    endforeach()
    add_resource(${type_STRING} "#${block}" "${hex}")
  endforeach()
endif()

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
