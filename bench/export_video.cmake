# Video export against ffmpeg encoding alone, and the preview memory of a prepared video.
if(TARGET pavexa_effect_render)
  add_library(bench_export_stress_scene STATIC
    ${CMAKE_CURRENT_LIST_DIR}/export_video/stress_scene.cpp ${CMAKE_CURRENT_LIST_DIR}/export_video/stress_scene.h)
  target_include_directories(bench_export_stress_scene PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_export_stress_scene PUBLIC pavexa_effect_render PRIVATE pavexa_warnings)

  add_executable(bench_export_video ${CMAKE_CURRENT_LIST_DIR}/export_video/export_video.cpp)
  target_link_libraries(bench_export_video PRIVATE pavexa_effect_export bench_export_stress_scene pavexa_warnings)
endif()

add_executable(bench_video_preview_memory ${CMAKE_CURRENT_LIST_DIR}/export_video/preview_memory.cpp)
target_link_libraries(bench_video_preview_memory PRIVATE pavexa_effect_export pavexa_warnings)
