# qor-capture's pure parts: name patterns, formats from names, pixel conversions, JSON text and
# the command line.
qor_unit_test(capture_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/capture_names_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/capture_pixels_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/capture_json_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/capture_args_test.cpp
  LIBS qor_capture_core)
