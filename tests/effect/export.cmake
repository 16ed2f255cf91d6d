# Encoder, video media, export and scene-file tests: they run the real ffmpeg on tiny videos.
add_library(effect_export_fixtures STATIC
  ${CMAKE_CURRENT_LIST_DIR}/export/media_fixtures.cpp ${CMAKE_CURRENT_LIST_DIR}/export/media_fixtures.h)
target_include_directories(effect_export_fixtures PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(effect_export_fixtures PUBLIC Qt6::Core Qt6::Gui PRIVATE pavexa_warnings)

pavexa_add_test(effect_export_encoder_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/encoder_test.cpp
  LIBS pavexa_effect_export effect_export_fixtures)

pavexa_add_test(effect_export_video_media_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/video_media_test.cpp
  LIBS pavexa_effect_export effect_export_fixtures)

pavexa_add_test(effect_export_size_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/export_size_test.cpp
  LIBS pavexa_effect_export)

pavexa_add_test(effect_export_scene_file_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/scene_file_test.cpp
  LIBS pavexa_effect_export)

if(TARGET pavexa_effect_render)
  pavexa_add_test(effect_export_video_export_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/video_export_test.cpp
    LIBS pavexa_effect_export effect_export_fixtures)
  pavexa_add_test(effect_export_render_command_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/render_command_test.cpp
    LIBS pavexa_effect_export effect_export_fixtures)
endif()

if(TARGET pavexa_effect_render)
  pavexa_add_test(effect_export_png_frame_writer_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/png_frame_writer_test.cpp
    LIBS pavexa_effect_export effect_export_fixtures)
endif()
