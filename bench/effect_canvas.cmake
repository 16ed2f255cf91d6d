# The effect canvas repainting while a corner of the stress scene's curved screen is dragged,
# against the scene renderer alone.
if(TARGET pavexa_effect_editor)
  add_executable(bench_effect_canvas ${CMAKE_CURRENT_LIST_DIR}/effect_canvas.cpp)
  target_link_libraries(bench_effect_canvas PRIVATE pavexa_effect_editor bench_support pavexa_warnings)
endif()
