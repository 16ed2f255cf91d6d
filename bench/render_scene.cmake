# The scene renderer's fast path against the literal reference renderer of the tests, on the
# stress scene.
add_executable(bench_render_scene
  ${CMAKE_CURRENT_LIST_DIR}/render_scene.cpp
  ${PROJECT_SOURCE_DIR}/tests/effect/render/reference_renderer.cpp
  ${PROJECT_SOURCE_DIR}/tests/effect/render/reference_renderer.h)
target_link_libraries(bench_render_scene PRIVATE bench_support pavexa_effect_render pavexa_base Qt6::Gui pavexa_warnings)
