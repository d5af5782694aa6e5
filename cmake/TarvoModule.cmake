# One static library per module directory. Sources are globbed so that a new
# file needs no edit here; executables (*_main.cc) and the host platform layer
# (posix_*.cc) are built separately.
function(tarvo_module name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cc)
  list(FILTER sources EXCLUDE REGEX "(_main|/posix_[^/]*)\\.cc$")
  add_library(tarvo_${name} STATIC ${sources})
  target_include_directories(tarvo_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(dep IN LISTS ARGN)
    target_link_libraries(tarvo_${name} PUBLIC tarvo_${dep})
  endforeach()
endfunction()
