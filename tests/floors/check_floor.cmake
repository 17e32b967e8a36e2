# Builds one case of the floors check and says whether it went as the case expects.
#   cmake -DBUILD=<build folder> -DTARGET=<case target> -DHEADER=<included header>
#         -DEXPECT=<builds|fails> -P check_floor.cmake
# A case that must fail passes only when the compiler could not find that header: any other
# failure is a fault of the check itself.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "builds")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} should build, but did not:\n${output}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} built: ${HEADER} is reachable from a floor below it")
else()
  # As gcc says it, and as clang does.
  string(FIND "${output}" "${HEADER}: No such file or directory" missing_gcc)
  string(FIND "${output}" "'${HEADER}' file not found" missing_clang)
  if(missing_gcc EQUAL -1 AND missing_clang EQUAL -1)
    message(FATAL_ERROR "${TARGET} failed, but not for want of ${HEADER}:\n${output}")
  endif()
endif()
