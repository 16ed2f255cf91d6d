# Scene model, geometry, text layout and picture resources of the effect tool.
pavexa_add_test(effect_scene_model_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene/model_test.cpp ${CMAKE_CURRENT_LIST_DIR}/scene/geometry_test.cpp
  LIBS pavexa_effect_scene)
pavexa_add_test(effect_text_layout_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene/text_layout_test.cpp ${CMAKE_CURRENT_LIST_DIR}/scene/text_area_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/scene/ink.h
  LIBS pavexa_effect_scene)
pavexa_add_test(effect_scene_resources_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene/resources_test.cpp
  LIBS pavexa_effect_scene)
