# The effect workspace: editor state, history, operations and preview clock; the canvas with its
# pointer and key handling, the bars and the message box, under the offscreen platform.
pavexa_add_test(effect_ui_state_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui/editor_history_test.cpp ${CMAKE_CURRENT_LIST_DIR}/ui/editor_operations_test.cpp
  LIBS pavexa_effect_editor)
pavexa_add_test(effect_ui_canvas_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui/canvas_pointer_test.cpp
  LIBS pavexa_effect_editor)
pavexa_add_test(effect_ui_workspace_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui/workspace_test.cpp
  LIBS pavexa_effect_screen)
