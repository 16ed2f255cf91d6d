pavexa_add_test(drawing_pdf_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pdf_export_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/pdf_readers.cpp ${CMAKE_CURRENT_LIST_DIR}/pdf_readers.h
  LIBS pavexa_drawing_pdf)
