# Scene rendering: the scene renderer with its caches, the triangle rasteriser behind its fast
# path, and the painters of the live view. Core code, QtGui only.
add_library(pavexa_effect_render STATIC
  ${CMAKE_CURRENT_LIST_DIR}/render.cpp ${CMAKE_CURRENT_LIST_DIR}/render.h
  ${CMAKE_CURRENT_LIST_DIR}/render_cache.cpp ${CMAKE_CURRENT_LIST_DIR}/render_cache.h
  ${CMAKE_CURRENT_LIST_DIR}/render_store.h
  ${CMAKE_CURRENT_LIST_DIR}/render_fast.cpp ${CMAKE_CURRENT_LIST_DIR}/render_fast.h
  ${CMAKE_CURRENT_LIST_DIR}/render_content.cpp ${CMAKE_CURRENT_LIST_DIR}/render_content.h
  ${CMAKE_CURRENT_LIST_DIR}/render_mesh.cpp ${CMAKE_CURRENT_LIST_DIR}/render_mesh.h
  ${CMAKE_CURRENT_LIST_DIR}/render_shadow.cpp ${CMAKE_CURRENT_LIST_DIR}/render_shadow.h
  ${CMAKE_CURRENT_LIST_DIR}/render_blend.cpp ${CMAKE_CURRENT_LIST_DIR}/render_blend.h
  ${CMAKE_CURRENT_LIST_DIR}/reusable_image.cpp ${CMAKE_CURRENT_LIST_DIR}/reusable_image.h
  ${CMAKE_CURRENT_LIST_DIR}/rasterizer.cpp ${CMAKE_CURRENT_LIST_DIR}/rasterizer.h
  ${CMAKE_CURRENT_LIST_DIR}/texture_sampling.cpp ${CMAKE_CURRENT_LIST_DIR}/texture_sampling.h
  ${CMAKE_CURRENT_LIST_DIR}/pixel_ops.h
  ${CMAKE_CURRENT_LIST_DIR}/scene_painter.cpp ${CMAKE_CURRENT_LIST_DIR}/scene_painter.h
)
target_include_directories(pavexa_effect_render PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pavexa_effect_render PUBLIC pavexa_effect_scene Qt6::Gui PRIVATE pavexa_warnings)
