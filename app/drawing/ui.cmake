# The drawing workspace: the form, preview and statistics cards over the engine, the PDF writer
# and the file dialogs.
set(_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(pavexa_drawing_screen STATIC
  ${_dir}/screen.cpp ${_dir}/screen.h
  ${_dir}/form_card.cpp ${_dir}/form_card.h
  ${_dir}/preview_card.cpp ${_dir}/preview_card.h
  ${_dir}/preview_area.cpp ${_dir}/preview_area.h
  ${_dir}/stats_card.cpp ${_dir}/stats_card.h
  ${_dir}/card_parts.cpp ${_dir}/card_parts.h
  ${_dir}/collapsible_section.cpp ${_dir}/collapsible_section.h
  ${_dir}/stats_grid.cpp ${_dir}/stats_grid.h
  ${_dir}/message_bar.cpp ${_dir}/message_bar.h
  ${_dir}/export_job.cpp ${_dir}/export_job.h
  ${_dir}/view_switch.cpp ${_dir}/view_switch.h
)
target_include_directories(pavexa_drawing_screen PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pavexa_drawing_screen
  PUBLIC pavexa_drawing_engine pavexa_drawing_pdf pavexa_desktop pavexa_widgets Qt6::Widgets Qt6::Concurrent
  PRIVATE pavexa_warnings)
