pavexa_add_test(drawing_ui_workspace_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/workspace_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/workspace_driver.cpp ${CMAKE_CURRENT_LIST_DIR}/workspace_driver.h
  LIBS pavexa_drawing_screen)
pavexa_add_test(drawing_ui_export_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/workspace_export_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/workspace_driver.cpp ${CMAKE_CURRENT_LIST_DIR}/workspace_driver.h
          ${CMAKE_CURRENT_LIST_DIR}/pdf_readers.cpp ${CMAKE_CURRENT_LIST_DIR}/pdf_readers.h
  LIBS pavexa_drawing_screen)
