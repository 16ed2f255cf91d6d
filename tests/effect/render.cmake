# Scene rendering: the rasteriser against the painter, and the renderer's fast path against the
# literal reference renderer kept here.
pavexa_add_test(effect_render_rasterizer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render/rasterizer_test.cpp ${CMAKE_CURRENT_LIST_DIR}/render/synthetic_pictures.h
  LIBS pavexa_effect_render)
