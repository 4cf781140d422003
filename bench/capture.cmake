# qor-capture's benchmarks: the library's bridge loop alone, that bench/capture_fps.sh runs
# against qor-capture -o - (bench/capture_png.sh compares PNG writing with GStreamer's pngenc).
add_executable(capture_bridge_loop ${CMAKE_CURRENT_SOURCE_DIR}/capture_bridge_loop.cpp)
target_link_libraries(capture_bridge_loop PRIVATE qorlib3_binding qorlib3)
