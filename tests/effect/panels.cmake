# The effect workspace's side panels, media picking, scene files and exports, driven through the
# workspace under the offscreen platform with the real renderer, decoders and ffmpeg.
if(TARGET pavexa_effect_panels)
  add_library(effect_panels_fixture STATIC
    ${CMAKE_CURRENT_LIST_DIR}/panels/panels_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/panels/panels_fixture.h)
  target_link_libraries(effect_panels_fixture PUBLIC pavexa_effect_panels pavexa_test_main Qt6::Test
    PRIVATE pavexa_warnings)

  pavexa_add_test(effect_panels_format_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/panels/format_test.cpp
    LIBS pavexa_effect_panels)
  pavexa_add_test(effect_panels_widgets_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/panels/screen_panel_test.cpp ${CMAKE_CURRENT_LIST_DIR}/panels/scene_panel_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/panels/scene_file_test.cpp
    LIBS effect_panels_fixture effect_export_fixtures)
  pavexa_add_test(effect_panels_export_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/panels/export_flow_test.cpp
    LIBS effect_panels_fixture effect_export_fixtures)
endif()

# Pictures of the workspace for review under Xvfb (not run by CTest); the benchmarks' stress
# scene is built in directly, since the bench folder is read after this one.
set(_stress_scene ${PROJECT_SOURCE_DIR}/bench/support/stress_scene.cpp)
if(TARGET pavexa_effect_panels)
  add_executable(effect_panels_screenshots ${CMAKE_CURRENT_LIST_DIR}/panels/screenshots.cpp ${_stress_scene})
  target_include_directories(effect_panels_screenshots PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(effect_panels_screenshots PRIVATE pavexa_effect_panels pavexa_base pavexa_warnings)
endif()
