# Installs the build into PREFIX and runs the installed tool on its bundled
# mesh; fails on any error.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()
execute_process(COMMAND ${PREFIX}/bin/qelsubd info
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output MATCHES "faces:            91,")
  message(FATAL_ERROR "installed qelsubd info failed (${result}): ${output}${errors}")
endif()
execute_process(COMMAND ${PREFIX}/bin/qelsubd --version
  RESULT_VARIABLE result OUTPUT_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output MATCHES "^qelsubd [0-9]+\\.[0-9]+\\.[0-9]+")
  message(FATAL_ERROR "installed qelsubd --version failed (${result}): ${output}")
endif()
