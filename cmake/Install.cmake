include(CMakePackageConfigHelpers)

install(TARGETS qelsubd qelsubd_io EXPORT QelSubdTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/QelSubd.h ${PROJECT_SOURCE_DIR}/include/QelSubdIO.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(QELSUBD_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QelSubd)
install(EXPORT QelSubdTargets NAMESPACE QelSubd:: DESTINATION ${QELSUBD_CMAKE_DIR})
# The lower-case file name is the one find_package looks for under either
# spelling, find_package(QelSubd) and find_package(qelsubd); the folder name
# matches both, as find_package compares it without case.
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QelSubdConfig.cmake.in
  ${PROJECT_BINARY_DIR}/qelsubd-config.cmake INSTALL_DESTINATION ${QELSUBD_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/qelsubd-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/qelsubd-config.cmake
  ${PROJECT_BINARY_DIR}/qelsubd-config-version.cmake DESTINATION ${QELSUBD_CMAKE_DIR})

# The pkg-config file finds its prefix from its own place, so that an
# install with --prefix needs no reconfiguring: one ".." per folder of
# <libdir>/pkgconfig below the prefix.
string(REGEX MATCHALL "[^/]+" pc_folders "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
set(QELSUBD_PC_TO_PREFIX "")
foreach(folder IN LISTS pc_folders)
  string(APPEND QELSUBD_PC_TO_PREFIX "../")
endforeach()
string(REGEX REPLACE "/$" "" QELSUBD_PC_TO_PREFIX "${QELSUBD_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/qelsubd.pc.in ${PROJECT_BINARY_DIR}/qelsubd.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qelsubd.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
