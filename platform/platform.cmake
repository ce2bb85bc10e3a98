# brplatform: our layers for sockets, dynamic loading, the critical section and per-thread state
# freed at thread end.
add_library(brplatform STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Sockets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DynamicLibrary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThreadExitCall.cpp)
target_link_libraries(brplatform PUBLIC ${CMAKE_DL_LIBS} Threads::Threads)
