# The effect workspace widgets: the editor state with its history and preview clock, the canvas
# with pointer and key handling, the header and footer bars, the message box and the workspace
# that lays them out. The side panels come from `pavexa_effect_panels` when that library exists.
set(_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(pavexa_effect_screen STATIC
  ${_dir}/editor_state.cpp ${_dir}/editor_state.h
  ${_dir}/screen.cpp ${_dir}/screen.h
  ${_dir}/side_panels.h
  $<$<NOT:$<TARGET_EXISTS:pavexa_effect_panels>>:${_dir}/side_panels_placeholder.cpp>
)
target_include_directories(pavexa_effect_screen PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pavexa_effect_screen PUBLIC pavexa_effect_scene pavexa_effect_render pavexa_widgets
  Qt6::Widgets $<TARGET_NAME_IF_EXISTS:pavexa_effect_panels> PRIVATE pavexa_warnings)
