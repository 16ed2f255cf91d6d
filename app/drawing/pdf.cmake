# PDF export of drawing documents: QPdfWriter with the bundled font embedded. QtGui only.
add_library(pavexa_drawing_pdf STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pdf_export.cpp ${CMAKE_CURRENT_LIST_DIR}/pdf_export.h
  ${CMAKE_CURRENT_LIST_DIR}/pdf_page_box.cpp ${CMAKE_CURRENT_LIST_DIR}/pdf_page_box.h
)
target_include_directories(pavexa_drawing_pdf PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pavexa_drawing_pdf
  PUBLIC pavexa_drawing_engine pavexa_base Qt6::Core Qt6::Gui Qt6::Concurrent
  PRIVATE pavexa_warnings)
