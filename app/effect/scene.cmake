# Scene model, screen geometry, screen text layout and media pictures: core code, QtGui only.
add_library(pavexa_effect_scene STATIC
  ${CMAKE_CURRENT_LIST_DIR}/model.cpp ${CMAKE_CURRENT_LIST_DIR}/model.h
  ${CMAKE_CURRENT_LIST_DIR}/geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_layout.cpp ${CMAKE_CURRENT_LIST_DIR}/text_layout.h
  ${CMAKE_CURRENT_LIST_DIR}/text_sprites.cpp ${CMAKE_CURRENT_LIST_DIR}/text_sprites.h
  ${CMAKE_CURRENT_LIST_DIR}/text_area.cpp ${CMAKE_CURRENT_LIST_DIR}/text_area.h
  ${CMAKE_CURRENT_LIST_DIR}/resources.cpp ${CMAKE_CURRENT_LIST_DIR}/resources.h
)
target_include_directories(pavexa_effect_scene PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pavexa_effect_scene PUBLIC pavexa_base Qt6::Core Qt6::Gui Qt6::Concurrent
  PRIVATE pavexa_warnings)
