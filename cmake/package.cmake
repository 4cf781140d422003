# package.cmake: the Debian package of the installed files (`cpack -G DEB`, scripts/package).
set(CPACK_PACKAGE_NAME qorlib3-sdk)
set(CPACK_PACKAGE_VENDOR "qorlib3 SDK developers")
# No mailbox of the project exists yet: a reserved domain, since lintian refuses localhost.
set(CPACK_PACKAGE_CONTACT "qorlib3 SDK developers <qorlib3-sdk@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "qorlib3 image-acquisition SDK: console tools and stand-in library")
# Lines of at most 80 characters, as Debian's control files want them.
set(CPACK_PACKAGE_DESCRIPTION
    "The console tools of the qorlib3 image-acquisition SDK (qor-system,
qor-capture, qor-line, qor-devinfo, qor-objtree), the stand-in libqorlib3.so
with simulated cameras and a GStreamer source, the header qorlib3.h, a
pkg-config file and a CMake package (qorlib3::qorlib3).")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_STRIP_FILES ON)
# The package's Depends come from what the installed files really link (dpkg-shlibdeps), so a
# library the stand-in starts to load is followed without a list to keep by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs reach the package's own libqorlib3.so through their run path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
# What the library loads at run time rather than links: the elements it builds every source
# pipeline with (videoconvert, videoscale, appsink; videotestsrc too), appended to shlibdeps'.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gstreamer1.0-plugins-base")
# v4l2src (webcams) and the PNG decoder of the README's examples.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-plugins-good")
# The library cache is refreshed by dpkg's ldconfig trigger; scripts of our own keep cpack from
# adding ldconfig calls to the maintainer scripts, which Debian's policy replaced by the trigger.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers
    ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
