# OpenGL is the drawing layer's alone: no source of a floor above it includes an OpenGL
# header. The floors' include roots cannot hold this, as the system's headers are reachable
# from everywhere.
#   cmake -DSOURCE=<source folder> -P no_gl_above_draw.cmake
set(found "")
foreach(floor images stage scenes shell programs)
  file(GLOB_RECURSE sources ${SOURCE}/${floor}/*.cpp ${SOURCE}/${floor}/*.h)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](GL/|GLES|SDL_opengl|OpenGL/)")
    if(includes)
      string(APPEND found "\n  ${source}: ${includes}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "OpenGL headers included above the drawing layer:${found}")
endif()
