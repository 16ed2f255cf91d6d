# The update service and the frame's update flow, tested against a real HTTP server on 127.0.0.1.
add_library(pavexa_update_test_server STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/update_test_server.cpp ${CMAKE_CURRENT_SOURCE_DIR}/update_test_server.h)
target_include_directories(pavexa_update_test_server PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pavexa_update_test_server PUBLIC Qt6::Network PRIVATE pavexa_warnings)

pavexa_add_test(services_update_records_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/update_records_test.cpp
  LIBS pavexa_updater)
pavexa_add_test(services_update_service_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/update_check_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/update_download_test.cpp
  LIBS pavexa_updater pavexa_update_test_server)
if(PAVEXA_PLATFORM STREQUAL "qt")
  # The osslsigncode launcher, with real signed and unsigned executables.
  pavexa_add_test(services_update_install_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/update_install_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/update_signing.cpp ${CMAKE_CURRENT_SOURCE_DIR}/update_signing.h
    LIBS pavexa_updater)
endif()
pavexa_add_test(services_update_flow_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/update_flow_test.cpp
  LIBS pavexa_update_flow pavexa_update_test_server)
pavexa_add_test(services_update_frame_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/update_frame_test.cpp
  LIBS app pavexa_update_test_server)
