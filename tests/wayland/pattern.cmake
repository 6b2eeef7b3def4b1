# The full-screen window of known colours (test_pattern.cpp), for the Wayland tests and for
# scripts/perf's Wayland measurement; defined once whichever of them includes this first.
if(NOT TARGET wayland_test_pattern)
  find_package(Qt6 REQUIRED COMPONENTS Gui)
  add_executable(wayland_test_pattern ${CMAKE_CURRENT_LIST_DIR}/test_pattern.cpp)
  target_link_libraries(wayland_test_pattern PRIVATE Qt6::Gui)
endif()
