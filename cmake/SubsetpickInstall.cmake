# Installed layout: header, library, CLI, CMake package and pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS subsetpick
  EXPORT subsetpickTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(SUBSETPICK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/subsetpick)
install(EXPORT subsetpickTargets
  NAMESPACE subsetpick::
  DESTINATION ${SUBSETPICK_CMAKE_DIR})

configure_package_config_file(cmake/subsetpickConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/subsetpickConfig.cmake
  INSTALL_DESTINATION ${SUBSETPICK_CMAKE_DIR})
write_basic_package_version_file(
  ${CMAKE_CURRENT_BINARY_DIR}/subsetpickConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/subsetpickConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/subsetpickConfigVersion.cmake
  DESTINATION ${SUBSETPICK_CMAKE_DIR})

if(BUILD_SHARED_LIBS)
  set(SUBSETPICK_PC_CFLAGS "")
else()
  set(SUBSETPICK_PC_CFLAGS "-DSUBSETPICK_STATIC")
endif()
# From <prefix>/<libdir>/pkgconfig back up to <prefix>.
file(RELATIVE_PATH SUBSETPICK_PC_UP "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" SUBSETPICK_PC_UP "${SUBSETPICK_PC_UP}")
# The static library is C++ inside: a C program linking it statically also
# needs the C++ runtime.
if(BUILD_SHARED_LIBS)
  set(SUBSETPICK_PC_LIBS_PRIVATE "")
else()
  set(SUBSETPICK_PC_LIBS_PRIVATE "Libs.private: -lstdc++ -lm")
endif()
configure_file(cmake/subsetpick.pc.in ${CMAKE_CURRENT_BINARY_DIR}/subsetpick.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/subsetpick.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
