# The overlay's histogram count speed (Google Benchmark; meaningful in a release build).
add_executable(overlay_histogram_bench ${CMAKE_CURRENT_SOURCE_DIR}/overlay_histogram_bench.cpp)
target_link_libraries(overlay_histogram_bench PRIVATE qor_system_core benchmark::benchmark)
# The 1:1 frame display against the same pixels drawn through the patch bitmap as before.
add_executable(frame_show_bench ${CMAKE_CURRENT_SOURCE_DIR}/frame_show_bench.cpp)
target_link_libraries(frame_show_bench PRIVATE qor_system_core benchmark::benchmark)
