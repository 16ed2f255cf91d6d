# The update service: manifest check, installer download and verified start. The installer's
# signature check and start are platform files behind installer_launch.h.
add_library(pavexa_updater STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/updater.cpp ${CMAKE_CURRENT_SOURCE_DIR}/updater.h
  ${CMAKE_CURRENT_SOURCE_DIR}/updater_http.cpp ${CMAKE_CURRENT_SOURCE_DIR}/updater_http.h
  ${CMAKE_CURRENT_SOURCE_DIR}/updater_info.cpp ${CMAKE_CURRENT_SOURCE_DIR}/updater_info.h
  ${CMAKE_CURRENT_SOURCE_DIR}/updater_result.cpp ${CMAKE_CURRENT_SOURCE_DIR}/updater_result.h
  ${CMAKE_CURRENT_SOURCE_DIR}/updater_settings.cpp ${CMAKE_CURRENT_SOURCE_DIR}/updater_settings.h
  ${CMAKE_CURRENT_SOURCE_DIR}/updater_version.cpp ${CMAKE_CURRENT_SOURCE_DIR}/updater_version.h
  ${CMAKE_CURRENT_SOURCE_DIR}/installer_launch.h
  ${CMAKE_CURRENT_SOURCE_DIR}/installer_launch_${PAVEXA_PLATFORM}.cpp
)
if(PAVEXA_PLATFORM STREQUAL "qt")
  target_sources(pavexa_updater PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/installer_launch_qt.h)
endif()
target_include_directories(pavexa_updater PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pavexa_updater
  PUBLIC pavexa_base Qt6::Core Qt6::Network
  PRIVATE Qt6::Concurrent pavexa_warnings)
if(WIN32)
  target_link_libraries(pavexa_updater PRIVATE wintrust crypt32 ole32 shell32)
endif()

# The frame's update flow: the start-up check, the title bar's check and the update dialogs.
add_library(pavexa_update_flow STATIC
  ${PROJECT_SOURCE_DIR}/app/frame/update_flow.cpp ${PROJECT_SOURCE_DIR}/app/frame/update_flow.h
  ${PROJECT_SOURCE_DIR}/app/frame/update_dialog.cpp ${PROJECT_SOURCE_DIR}/app/frame/update_dialog.h
)
target_include_directories(pavexa_update_flow PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pavexa_update_flow PUBLIC pavexa_updater pavexa_widgets Qt6::Widgets PRIVATE pavexa_warnings)
