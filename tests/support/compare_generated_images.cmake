# Runs the image generator into a scratch folder and compares every file it writes with the
# committed one, byte for byte.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/resources" "${WORK}/fixtures")
execute_process(COMMAND "${GENERATOR}" "${WORK}/resources" "${WORK}/fixtures"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${result}")
endif()
foreach(pair resources/discs_mask.jpg resources/clouds.jpg resources/kaleidoscope.ico
        resources/kaleidoscope-16.png resources/kaleidoscope-32.png fixtures/colour.jpg
        fixtures/narrow.jpg fixtures/tall_colour.jpg fixtures/sliver.jpg fixtures/tables_only.jpg fixtures/truncated.jpg
        fixtures/second_frame.jpg fixtures/not_a_jpeg.jpg)
  string(REPLACE "fixtures/" "tests/fixtures/" committed "${pair}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                  "${WORK}/${pair}" "${SOURCE}/${committed}" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${pair}: the generator's bytes differ from ${committed}")
  endif()
endforeach()
