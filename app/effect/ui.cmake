# The effect workspace widgets. pavexa_effect_editor: the editor state with its history and
# preview clock, the canvas with pointer and key handling, the header and footer bars and the
# message box. pavexa_effect_screen: the workspace that lays them out beside the side panels,
# which come from `pavexa_effect_panels` when that library exists (it links this one back;
# static libraries may depend on each other).
set(_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(pavexa_effect_editor STATIC
  ${_dir}/editor_state.cpp ${_dir}/editor_state.h
  ${_dir}/canvas.cpp ${_dir}/canvas.h
  ${_dir}/header_bar.cpp ${_dir}/header_bar.h
  ${_dir}/footer_bar.cpp ${_dir}/footer_bar.h
  ${_dir}/toast_box.cpp ${_dir}/toast_box.h
)
target_include_directories(pavexa_effect_editor PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pavexa_effect_editor PUBLIC pavexa_effect_scene pavexa_effect_render pavexa_widgets
  Qt6::Widgets PRIVATE pavexa_warnings)

add_library(pavexa_effect_screen STATIC
  ${_dir}/screen.cpp ${_dir}/screen.h
  ${_dir}/side_panels.h
  $<$<NOT:$<TARGET_EXISTS:pavexa_effect_panels>>:${_dir}/side_panels_placeholder.cpp>
)
target_link_libraries(pavexa_effect_screen PUBLIC pavexa_effect_editor
  $<TARGET_NAME_IF_EXISTS:pavexa_effect_panels> PRIVATE pavexa_warnings)
