# PDF export of drawing documents: QPdfWriter with the bundled font embedded. QtGui only.
add_library(pavexa_drawing_pdf STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pdf_export.cpp ${CMAKE_CURRENT_LIST_DIR}/pdf_export.h
  ${CMAKE_CURRENT_LIST_DIR}/pdf_page_box.cpp ${CMAKE_CURRENT_LIST_DIR}/pdf_page_box.h
)
target_include_directories(pavexa_drawing_pdf PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pavexa_drawing_pdf
  PUBLIC pavexa_drawing_engine pavexa_base Qt6::Core Qt6::Gui Qt6::Concurrent
  PRIVATE pavexa_warnings)

# `pavexa draw -o name.pdf` (in the engine) writes through renderPdf. The two static libraries
# refer to each other; CMake repeats them on the link line.
target_link_libraries(pavexa_drawing_engine PRIVATE pavexa_drawing_pdf)
