# install.cmake: what `cmake --install` puts under the prefix: programs, library, header,
# pkg-config file, CMake package, manual pages and documentation.
include(CMakePackageConfigHelpers)
include(${CMAKE_CURRENT_LIST_DIR}/man.cmake)

# Plain bin/ and lib/ (no multiarch folder): the programs' run path is $ORIGIN/../lib, and a
# real library replaces lib/libqorlib3.so under the same file name.
set(QOR_INSTALL_BINDIR bin)
set(QOR_INSTALL_LIBDIR lib)
set(QOR_INSTALL_INCLUDEDIR include)
set(QOR_INSTALL_CMAKEDIR ${QOR_INSTALL_LIBDIR}/cmake/qorlib3)
set(QOR_INSTALL_DOCDIR share/doc/qorlib3-sdk)

install(TARGETS qor-system qor-line qor-devinfo qor-objtree qor-capture qor-fakecam
        RUNTIME DESTINATION ${QOR_INSTALL_BINDIR})
install(TARGETS qorlib3 LIBRARY DESTINATION ${QOR_INSTALL_LIBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/sdk/lib/qorlib3.h DESTINATION ${QOR_INSTALL_INCLUDEDIR})
# The fake camera's GenICam file, where qor-fakecam looks for it (bin/../share/qorlib3-sdk).
install(FILES ${CMAKE_SOURCE_DIR}/sim/fakecam/qor-fakecam.xml DESTINATION share/qorlib3-sdk)

qor_man_page(qor-system "live viewer of a qorlib3 acquisition system")
qor_man_page(qor-capture "headless capture from a qorlib3 acquisition system to files and streams")
qor_man_page(qor-line "line-scan demo of the qorlib3 acquisition library")
qor_man_page(qor-devinfo "")  # written: docs/man/qor-devinfo.1
qor_man_page(qor-objtree "")  # written: docs/man/qor-objtree.1
qor_man_page(qor-fakecam "a GigE Vision fake camera on the loopback interface, for trying the camera path")

# Both descriptions find the prefix from where they lie, so the installed tree can be moved
# (and `cmake --install --prefix` may differ from the configured prefix).
configure_file(${CMAKE_CURRENT_LIST_DIR}/qorlib3.pc.in ${CMAKE_BINARY_DIR}/qorlib3.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/qorlib3.pc DESTINATION ${QOR_INSTALL_LIBDIR}/pkgconfig)

write_basic_package_version_file(${CMAKE_BINARY_DIR}/qorlib3ConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/qorlib3Config.cmake
              ${CMAKE_BINARY_DIR}/qorlib3ConfigVersion.cmake
        DESTINATION ${QOR_INSTALL_CMAKEDIR})

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${QOR_INSTALL_DOCDIR})
# The README's pictures, where its links point.
install(FILES ${CMAKE_SOURCE_DIR}/docs/qor-system.png ${CMAKE_SOURCE_DIR}/docs/qor-system-s9-images.png
              ${CMAKE_SOURCE_DIR}/docs/qor-system-camera.png
        DESTINATION ${QOR_INSTALL_DOCDIR}/docs)
# The licence in Debian's machine-readable form.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION ${QOR_INSTALL_DOCDIR})
# Each override says in a comment why the layout is chosen over lintian's rule.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION share/lintian/overrides RENAME qorlib3-sdk)
install(FILES ${CMAKE_SOURCE_DIR}/sim/README.md DESTINATION ${QOR_INSTALL_DOCDIR}/sim)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/sdk/examples/consumer
        DESTINATION ${QOR_INSTALL_DOCDIR}/examples)

# The changelog, gzipped as the package's documents are (-n: no name or time stamp inside).
set(QOR_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${QOR_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/debian/changelog
          ${CMAKE_BINARY_DIR}/debian/changelog
  COMMAND ${GZIP} -n9f ${CMAKE_BINARY_DIR}/debian/changelog
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${QOR_CHANGELOG_GZ})
install(FILES ${QOR_CHANGELOG_GZ} DESTINATION ${QOR_INSTALL_DOCDIR})
