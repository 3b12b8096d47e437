# What `cmake --install` puts in place for programs that use the library (api/): libvelmoric with its
# SONAME link and development link, the public headers, the CMake package (find_package(Velmoric), target
# Velmoric::velmoric) and the pkg-config file (velmoric.pc). The Debian package holds them as well.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(NOT VELMORIC_LIBRARY)
  return()
endif()

install(TARGETS velmoric_library EXPORT VelmoricTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/velmoric DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")

set(velmoric_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Velmoric)
install(EXPORT VelmoricTargets NAMESPACE Velmoric:: DESTINATION ${velmoric_cmake_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VelmoricConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/VelmoricConfig.cmake INSTALL_DESTINATION ${velmoric_cmake_dir})
# Before 1.0 a minor version may change the interface: only the same minor version is taken.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/VelmoricConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/VelmoricConfig.cmake ${CMAKE_BINARY_DIR}/VelmoricConfigVersion.cmake
        DESTINATION ${velmoric_cmake_dir})

# The pkg-config file finds the prefix from its own place, so that it holds wherever the files are installed
# (--prefix at install time, the package's /usr).
set(velmoric_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH velmoric_pc_to_prefix /prefix/${velmoric_pc_dir} /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/velmoric.pc.in ${CMAKE_BINARY_DIR}/velmoric.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/velmoric.pc DESTINATION ${velmoric_pc_dir})

# The package's shared library: its shlibs file, and the ldconfig trigger Debian asks of a package with a
# library in the linker's folders (CPack adds only ldconfig calls to postinst and postrm, which lintian
# warns about but lets through).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/dist/triggers)
