# The camera backend against a bare Aravis stream loop, on the fake GigE Vision camera.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ARAVIS_BENCH REQUIRED IMPORTED_TARGET aravis-0.8)
add_executable(camera_stream_bench ${CMAKE_CURRENT_SOURCE_DIR}/camera_stream_bench.cpp)
target_link_libraries(camera_stream_bench PRIVATE qorlib3 PkgConfig::ARAVIS_BENCH)
add_dependencies(camera_stream_bench qor-fakecam)
