# PNG export of drawing documents at 8000 px against rsvg-convert on our own SVG of the same
# document; prints the time ratio and the peak memory of both.
add_executable(drawing_png_bench ${CMAKE_CURRENT_LIST_DIR}/drawing_png.cpp)
target_link_libraries(drawing_png_bench PRIVATE pavexa_drawing_engine benchmark::benchmark pavexa_warnings)
