# The reference documentation: a "docs" target when Doxygen is installed,
# over the public header, the mesh text format and the README.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  message(STATUS "Doxygen not found: no docs target")
  return()
endif()

set(DOXYGEN_PROJECT_NAME qelsubd)
set(DOXYGEN_PROJECT_BRIEF "Catmull-Clark subdivision surfaces with exact limit evaluation")
set(DOXYGEN_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/docs)
set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${PROJECT_SOURCE_DIR}/README.md)
set(DOXYGEN_EXAMPLE_PATH ${PROJECT_SOURCE_DIR}/examples)
set(DOXYGEN_IMAGE_PATH ${PROJECT_SOURCE_DIR}/docs)
set(DOXYGEN_GENERATE_LATEX NO)
set(DOXYGEN_QUIET YES)
set(DOXYGEN_WARN_NO_PARAMDOC NO)
# Accessor pairs share one comment; the getter carries it.
set(DOXYGEN_WARN_IF_UNDOCUMENTED NO)
set(DOXYGEN_WARN_AS_ERROR FAIL_ON_WARNINGS)
set(DOXYGEN_EXTRACT_ALL NO)
set(DOXYGEN_FULL_PATH_NAMES NO)
doxygen_add_docs(docs
  ${PROJECT_SOURCE_DIR}/include/QelSubd.h ${PROJECT_SOURCE_DIR}/docs/format.md
  ${PROJECT_SOURCE_DIR}/README.md
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Reference documentation in ${PROJECT_BINARY_DIR}/docs/html")

# Doxygen fails on malformed comments in the header: a test keeps it clean.
if(QELSUBD_BUILD_TESTS)
  add_test(NAME docs.build COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target docs)
  set_tests_properties(docs.build PROPERTIES LABELS docs TIMEOUT 120)
endif()
