# Scene rendering: the scene renderer with its caches, the triangle rasteriser behind its fast
# path, and the painters of the live view. Core code, QtGui only.
add_library(pavexa_effect_render STATIC
  ${CMAKE_CURRENT_LIST_DIR}/rasterizer.cpp ${CMAKE_CURRENT_LIST_DIR}/rasterizer.h
)
target_include_directories(pavexa_effect_render PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pavexa_effect_render PUBLIC pavexa_effect_scene Qt6::Gui PRIVATE pavexa_warnings)
