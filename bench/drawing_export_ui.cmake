# The drawing workspace's PNG export at 8000 px: press to file, and how long the UI thread
# went without processing events, against the same work done blocking on the UI thread.
if(TARGET pavexa_drawing_screen)
  add_executable(bench_drawing_export_ui ${CMAKE_CURRENT_LIST_DIR}/drawing_export_ui.cpp)
  target_link_libraries(bench_drawing_export_ui PRIVATE pavexa_drawing_screen Qt6::Test pavexa_warnings)
endif()
