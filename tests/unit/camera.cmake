# Unit tests of the camera backend's Aravis side, against Aravis' GigE Vision fake camera on the
# loopback interface. One fake camera can serve GVCP port 3956 there at a time: every test that
# starts one holds the same lock.
set(camera_fakecam_def QOR_FAKECAM="$<TARGET_FILE:qor-fakecam>")
# Its discovery by broadcast runs where only the loopback interface exists.
qor_unit_test(camera_helper SOURCES camera_helper_test.cpp LIBS qorsim_static
              LAUNCHER ${CMAKE_SOURCE_DIR}/tests/loopback_only.sh)
qor_unit_test(camera_backend SOURCES camera_features_test.cpp camera_frames_test.cpp
              LIBS qorsim_static)
qor_unit_test(camera_pixel_formats SOURCES camera_pixel_formats_test.cpp LIBS qorsim_static)
foreach(t camera_helper camera_backend)
  target_compile_definitions(${t} PRIVATE ${camera_fakecam_def})
  add_dependencies(${t} qor-fakecam)
  set_tests_properties(unit.${t} PROPERTIES RESOURCE_LOCK gige_fake_camera)
endforeach()

# The camera through the qorlib3 operations: QORSIM_CAMERAS names the helper's address.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ARAVIS_TEST REQUIRED IMPORTED_TARGET aravis-0.8)
qor_unit_test(camera_library SOURCES camera_library_test.cpp LIBS qorlib3 PkgConfig::ARAVIS_TEST)
target_compile_definitions(camera_library PRIVATE ${camera_fakecam_def}
  QOR_FAKECAM_XML="${CMAKE_SOURCE_DIR}/sim/fakecam/qor-fakecam.xml")
add_dependencies(camera_library qor-fakecam)
# With leak checks: Aravis' and GLib's one-time allocations are suppressed by library name.
set_tests_properties(unit.camera_library PROPERTIES RESOURCE_LOCK gige_fake_camera
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;QORSIM_CAMERAS=127.0.0.1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan_aravis.supp:print_suppressions=0")

# A camera that goes away, and the gate on a camera system; each case starts its own helper.
qor_unit_test(camera_lost SOURCES camera_lost_test.cpp LIBS qorlib3)
target_compile_definitions(camera_lost PRIVATE ${camera_fakecam_def})
add_dependencies(camera_lost qor-fakecam)
set_tests_properties(unit.camera_lost PROPERTIES RESOURCE_LOCK gige_fake_camera
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;QORSIM_CAMERAS=127.0.0.1")

qor_unit_test(camera_gate SOURCES camera_gate_test.cpp LIBS qorlib3)
target_compile_definitions(camera_gate PRIVATE ${camera_fakecam_def})
add_dependencies(camera_gate qor-fakecam)
set_tests_properties(unit.camera_gate PROPERTIES RESOURCE_LOCK gige_fake_camera
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;QORSIM_CAMERAS=127.0.0.1;QORSIM_FAULTS=InDInterfaceWait#1=1202,SystemInit#2=7;QORSIM_TRACE=${CMAKE_CURRENT_BINARY_DIR}/camera_gate.trace")
