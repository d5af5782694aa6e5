# One static library per layer folder, built from every source in it; the
# programs live in apps/ and are built on their own.
function(tarvo_module name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cc)
  add_library(tarvo_${name} STATIC ${sources})
  target_include_directories(tarvo_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(dep IN LISTS ARGN)
    target_link_libraries(tarvo_${name} PUBLIC tarvo_${dep})
  endforeach()
endfunction()
