# Video export against ffmpeg encoding alone, and the preview memory of a prepared video.
if(TARGET pavexa_effect_render)
  add_executable(bench_export_video ${CMAKE_CURRENT_LIST_DIR}/export_video/export_video.cpp)
  target_link_libraries(bench_export_video PRIVATE pavexa_effect_export bench_support pavexa_warnings)
endif()

add_executable(bench_video_preview_memory ${CMAKE_CURRENT_LIST_DIR}/export_video/preview_memory.cpp)
target_link_libraries(bench_video_preview_memory PRIVATE pavexa_effect_export pavexa_warnings)
