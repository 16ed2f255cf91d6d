# What several benchmarks share: the renderer's stress scene and per-frame timing.
if(TARGET pavexa_effect_render)
  add_library(bench_support STATIC
    ${CMAKE_CURRENT_LIST_DIR}/support/stress_scene.cpp ${CMAKE_CURRENT_LIST_DIR}/support/stress_scene.h
    ${CMAKE_CURRENT_LIST_DIR}/support/frame_timing.h)
  target_include_directories(bench_support PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_support PUBLIC pavexa_effect_render PRIVATE pavexa_warnings)
endif()
