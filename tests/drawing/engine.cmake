# The structure engine's tests; each program covers one module of app/drawing.
pavexa_add_test(drawing_model_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/number_text_test.cpp ${CMAKE_CURRENT_LIST_DIR}/model_test.cpp
  LIBS pavexa_drawing_engine)
add_library(pavexa_drawing_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/drawing_test_support.cpp ${CMAKE_CURRENT_LIST_DIR}/drawing_test_support.h)
target_link_libraries(pavexa_drawing_test_support PUBLIC pavexa_test_main pavexa_drawing_engine
  PRIVATE pavexa_warnings)

pavexa_add_test(drawing_doc_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/drawing_doc_test.cpp
  LIBS pavexa_drawing_engine)
pavexa_add_test(drawing_diagrams_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/diagrams_test.cpp
  LIBS pavexa_drawing_test_support)
pavexa_add_test(drawing_power_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/power_test.cpp
  LIBS pavexa_drawing_test_support)
pavexa_add_test(drawing_form_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/form_test.cpp
  LIBS pavexa_drawing_test_support)
pavexa_add_test(drawing_command_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/draw_command_test.cpp
  LIBS pavexa_drawing_test_support)
# The end-to-end cases start the real program, host/pavexa of the same build.
