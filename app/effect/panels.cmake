# The effect workspace's side panels: the scene column (scene files, background, canvas size,
# editing options), the screen column (screen list, the selected screen's cards, free
# annotations, export settings), media picking, scene files, and the export flows with their
# progress box. They fill the seam installEffectPanels of the workspace library.
set(_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(pavexa_effect_panels STATIC
  ${_dir}/panels_format.cpp ${_dir}/panels_format.h ${_dir}/panels_async.h
  ${_dir}/failure_text.cpp ${_dir}/failure_text.h
  ${_dir}/panels_parts.cpp ${_dir}/panels_parts.h
  ${_dir}/panels_fields.cpp ${_dir}/panels_fields.h
  ${_dir}/panels_media.cpp ${_dir}/panels_media.h
  ${_dir}/panels_scene_file.cpp ${_dir}/panels_scene_file.h
  ${_dir}/panels_scene_cards.cpp ${_dir}/panels_scene_cards.h
  ${_dir}/panels_scene_panel.cpp ${_dir}/panels_scene_panel.h
  ${_dir}/panels_screen_cards.cpp ${_dir}/panels_screen_cards.h
  ${_dir}/panels_content_card.cpp ${_dir}/panels_content_card.h
  ${_dir}/panels_annotation_cards.cpp ${_dir}/panels_annotation_cards.h
  ${_dir}/panels_export_card.cpp ${_dir}/panels_export_card.h
  ${_dir}/panels_screen_panel.cpp ${_dir}/panels_screen_panel.h
  ${_dir}/panels_progress_box.cpp ${_dir}/panels_progress_box.h
  ${_dir}/export_flow.cpp ${_dir}/export_flow.h
  ${_dir}/panels_install.cpp
)
target_include_directories(pavexa_effect_panels PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pavexa_effect_panels PUBLIC pavexa_effect_screen pavexa_effect_export
  pavexa_effect_render pavexa_effect_scene pavexa_widgets pavexa_desktop Qt6::Widgets Qt6::Concurrent
  PRIVATE pavexa_warnings)
