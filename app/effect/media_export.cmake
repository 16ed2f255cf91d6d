# Video media and scene export: the ffmpeg encoder component, video frame extraction, export
# sizes and names, scene files, PNG and video export and the `render` subcommand. Core code,
# QtCore/QtGui only.
add_library(pavexa_effect_export STATIC
  ${CMAKE_CURRENT_LIST_DIR}/encoder.cpp ${CMAKE_CURRENT_LIST_DIR}/encoder.h
  ${CMAKE_CURRENT_LIST_DIR}/video_media.cpp ${CMAKE_CURRENT_LIST_DIR}/video_media.h
  ${CMAKE_CURRENT_LIST_DIR}/export_size.cpp ${CMAKE_CURRENT_LIST_DIR}/export_size.h
  ${CMAKE_CURRENT_LIST_DIR}/scene_file.h
  ${CMAKE_CURRENT_LIST_DIR}/scene_file_reader.cpp ${CMAKE_CURRENT_LIST_DIR}/scene_file_writer.cpp
)
target_include_directories(pavexa_effect_export PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pavexa_effect_export PUBLIC pavexa_effect_scene pavexa_base Qt6::Core Qt6::Gui
  Qt6::Concurrent PRIVATE pavexa_warnings)

# Temporary video frames are deflated with ISA-L (igzip), several times quicker than zlib or
# libdeflate at their fastest levels.
find_package(PkgConfig REQUIRED)
pkg_check_modules(libisal REQUIRED IMPORTED_TARGET GLOBAL libisal)

# PNG and video export and the batch command draw with the scene renderer. Its fragment may be
# read after this one, so these join once every fragment of the folder is in.
function(pavexa_effect_export_add_rendering)
  if(NOT TARGET pavexa_effect_render)
    return()
  endif()
  set(_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  target_sources(pavexa_effect_export PRIVATE
    ${_dir}/frame_render.cpp ${_dir}/frame_render.h
    ${_dir}/png_frame_writer.cpp ${_dir}/png_frame_writer.h
    ${_dir}/video_export.cpp ${_dir}/video_export.h ${_dir}/scene_png.cpp
    ${_dir}/render_command.cpp ${_dir}/render_command.h
  )
  target_link_libraries(pavexa_effect_export PUBLIC pavexa_effect_render PRIVATE PkgConfig::libisal)
endfunction()
cmake_language(DEFER CALL pavexa_effect_export_add_rendering)
