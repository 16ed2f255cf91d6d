# The structure engine: parameters and model, drawing documents with their SVG and PNG
# output, the diagrams, the power distribution, the form reading and the `pavexa draw`
# command. QtCore/QtGui only, so it runs in tests, workers and on the command line.
add_library(pavexa_drawing_engine STATIC
  ${CMAKE_CURRENT_LIST_DIR}/model.cpp ${CMAKE_CURRENT_LIST_DIR}/model.h
  ${CMAKE_CURRENT_LIST_DIR}/ops.cpp ${CMAKE_CURRENT_LIST_DIR}/ops.h
  ${CMAKE_CURRENT_LIST_DIR}/drawing_doc.cpp ${CMAKE_CURRENT_LIST_DIR}/drawing_doc.h
  ${CMAKE_CURRENT_LIST_DIR}/raster_image.h
  ${CMAKE_CURRENT_LIST_DIR}/diagrams.cpp ${CMAKE_CURRENT_LIST_DIR}/diagrams.h
  ${CMAKE_CURRENT_LIST_DIR}/power.cpp ${CMAKE_CURRENT_LIST_DIR}/power.h
  ${CMAKE_CURRENT_LIST_DIR}/form.cpp ${CMAKE_CURRENT_LIST_DIR}/form.h
  ${CMAKE_CURRENT_LIST_DIR}/draw_command.cpp ${CMAKE_CURRENT_LIST_DIR}/draw_command.h
)
# Large raster buffers: Linux can back them with huge pages; elsewhere a plain QImage.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  target_sources(pavexa_drawing_engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/raster_image_linux.cpp)
else()
  target_sources(pavexa_drawing_engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/raster_image_generic.cpp)
endif()
target_include_directories(pavexa_drawing_engine PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pavexa_drawing_engine
  PUBLIC pavexa_base Qt6::Core Qt6::Gui Qt6::Concurrent
  PRIVATE pavexa_warnings)
