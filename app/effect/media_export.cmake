# Video media and scene export: the ffmpeg encoder component, video frame extraction, export
# sizes and names, scene files, PNG and video export and the `render` subcommand. Core code,
# QtCore/QtGui only.
add_library(pavexa_effect_export STATIC
  ${CMAKE_CURRENT_LIST_DIR}/encoder.cpp ${CMAKE_CURRENT_LIST_DIR}/encoder.h
)
target_include_directories(pavexa_effect_export PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pavexa_effect_export PUBLIC pavexa_base Qt6::Core Qt6::Gui Qt6::Concurrent
  PRIVATE pavexa_warnings)
