# What a floor may reach is narrower than what it links, and the floors' include roots cannot
# hold it (the system's headers, and the floors below, are reachable from everywhere):
# OpenGL is the drawing layer's alone (no source of a floor above it includes an OpenGL
# header); the stage reads no clock (no file of stage/ includes the counter's or the
# calendar's header: the run hands it both); and a scene sees its stage only through its
# context (no file of scenes/ includes the stage's own header); Wayland and EGL are the
# platform's Linux room's (no floor above the platform includes their headers or a protocol's
# generated code), and the shell reaches the platform only through its contract (no file of
# shell/ includes a target's room).
#   cmake -DSOURCE=<source folder> -P narrow_includes.cmake
set(found "")
function(refuse folder pattern why)
  file(GLOB_RECURSE sources ${SOURCE}/${folder}/*.cpp ${SOURCE}/${folder}/*.h)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${pattern})[>\"]")
    if(includes)
      string(APPEND found "\n  ${source} (${why}): ${includes}")
    endif()
  endforeach()
  set(found "${found}" PARENT_SCOPE)
endfunction()
foreach(floor images stage scenes shell programs)
  refuse(${floor} "GL/[^>\"]*|GLES[^>\"]*|SDL_opengl[^>\"]*|OpenGL/[^>\"]*" "OpenGL is the drawing layer's")
endforeach()
refuse(stage "platform/performance_counter.h|platform/crt_time.h" "the stage reads no clock")
refuse(scenes "stage/kaleidoscope.h" "a scene sees its context, not the stage")
foreach(floor draw images stage scenes shell programs)
  refuse(${floor} "wayland-[^>\"]*|EGL/[^>\"]*|[^>\"]*-protocol\\.h" "Wayland is the platform's")
endforeach()
refuse(shell "platform/(sdl|linux|web)/[^>\"]*" "the shell calls the platform's contract")
if(found)
  message(FATAL_ERROR "Includes past what the floor may reach:${found}")
endif()
