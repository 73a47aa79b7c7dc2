# Finds what the Python module needs and sets QELSUBD_PYTHON_FOUND. The
# module is for the interpreter of a Debian machine, so /usr/bin/python3 is
# taken over any other python3 earlier on PATH unless Python3_EXECUTABLE
# names one. Sanitized builds go without: an uninstrumented interpreter
# cannot load them.
set(QELSUBD_PYTHON_FOUND OFF)
if(QELSUBD_SANITIZE OR QELSUBD_BUILD_FUZZERS)
  return()
endif()
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "Interpreter of the Python module")
endif()
find_package(Python3 3.8 COMPONENTS Interpreter Development.Module NumPy QUIET)
find_package(pybind11 2.6 CONFIG QUIET)
if(Python3_FOUND AND pybind11_FOUND)
  set(QELSUBD_PYTHON_FOUND ON)
endif()
