# OpenSubdiv, an independent library: the benchmarks time qelsubd beside it
# and the oracle tests compare with it. Only those link it, through the
# target qelsubd_opensubdiv, defined where it is installed (Debian:
# libosd-dev); the library never does.
if(TARGET qelsubd_opensubdiv)
  return()
endif()
find_path(QELSUBD_OSD_INCLUDE_DIR opensubdiv/bfr/surface.h)
find_library(QELSUBD_OSD_CPU_LIBRARY osdCPU)
if(QELSUBD_OSD_INCLUDE_DIR AND QELSUBD_OSD_CPU_LIBRARY)
  add_library(qelsubd_opensubdiv INTERFACE)
  target_include_directories(qelsubd_opensubdiv SYSTEM INTERFACE ${QELSUBD_OSD_INCLUDE_DIR})
  target_link_libraries(qelsubd_opensubdiv INTERFACE ${QELSUBD_OSD_CPU_LIBRARY})
endif()
