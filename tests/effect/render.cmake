# Scene rendering: the rasteriser against the painter, and the renderer's fast path against the
# literal reference renderer kept here.
add_library(pavexa_effect_render_reference STATIC
  ${CMAKE_CURRENT_LIST_DIR}/render/reference_renderer.cpp ${CMAKE_CURRENT_LIST_DIR}/render/reference_renderer.h
  ${CMAKE_CURRENT_LIST_DIR}/render/image_compare.cpp ${CMAKE_CURRENT_LIST_DIR}/render/image_compare.h
  ${CMAKE_CURRENT_LIST_DIR}/render/synthetic_pictures.h)
target_link_libraries(pavexa_effect_render_reference PUBLIC pavexa_effect_render PRIVATE pavexa_warnings)

pavexa_add_test(effect_render_rasterizer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render/rasterizer_test.cpp
  LIBS pavexa_effect_render pavexa_effect_render_reference)
pavexa_add_test(effect_render_fast_path_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render/fast_path_test.cpp
  LIBS pavexa_effect_render pavexa_effect_render_reference)
pavexa_add_test(effect_render_scene_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render/render_scene_test.cpp ${CMAKE_CURRENT_LIST_DIR}/render/render_helpers.h
          ${CMAKE_CURRENT_LIST_DIR}/render/annotation_test.cpp ${CMAKE_CURRENT_LIST_DIR}/render/painters_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/render/degenerate_test.cpp
  LIBS pavexa_effect_render pavexa_effect_render_reference)
pavexa_add_test(effect_render_cache_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render/render_cache_test.cpp
  LIBS pavexa_effect_render pavexa_effect_render_reference)
