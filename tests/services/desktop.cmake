pavexa_add_test(services_desktop_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/scripted_file_dialogs.h
  LIBS pavexa_desktop)
