# File dialogs and default folders (save, open, atomic writing).
add_library(pavexa_desktop STATIC
  ${CMAKE_CURRENT_LIST_DIR}/desktop.cpp ${CMAKE_CURRENT_LIST_DIR}/desktop.h
  ${CMAKE_CURRENT_LIST_DIR}/native_file_dialogs.cpp ${CMAKE_CURRENT_LIST_DIR}/native_file_dialogs.h
)
target_include_directories(pavexa_desktop PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pavexa_desktop PUBLIC Qt6::Core Qt6::Widgets Qt6::Concurrent PRIVATE pavexa_warnings)
