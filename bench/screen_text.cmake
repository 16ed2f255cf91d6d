# Scrolling screen text drawn through the sprite cache against filling every glyph directly.
add_executable(bench_screen_text ${CMAKE_CURRENT_LIST_DIR}/screen_text.cpp)
target_link_libraries(bench_screen_text PRIVATE pavexa_effect_scene pavexa_warnings)
