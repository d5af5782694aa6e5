# Installs the README's three host wrappers (run, run-socket, run-tcp) with
# the examples, so that the README stays their one source. Run at install
# time, since the door's path in them is the prefix installed to, known only
# then (/usr for the package, /usr/local for a source install).
# Needs TARVO_README, TARVO_WRAPPER_DIR (where they are written first) and
# TARVO_EXAMPLES_DIR (relative to the prefix).
file(READ "${TARVO_README}" readme)
set(wrappers)
foreach(name run run-socket run-tcp)
  string(FIND "${readme}" "# /bbs/doors/tarvo/${name} " marker)
  if(marker EQUAL -1)
    message(FATAL_ERROR "${TARVO_README} has no wrapper ${name}")
  endif()
  # The script is the code block around its marker line.
  string(SUBSTRING "${readme}" 0 ${marker} before)
  string(FIND "${before}" "```sh\n" begin REVERSE)
  math(EXPR begin "${begin} + 6")
  string(SUBSTRING "${readme}" ${begin} -1 script)
  string(FIND "${script}" "```" end)
  string(SUBSTRING "${script}" 0 ${end} script)
  string(REPLACE "/usr/local/bin/tarvo" "${CMAKE_INSTALL_PREFIX}/bin/tarvo" script "${script}")
  file(WRITE "${TARVO_WRAPPER_DIR}/${name}" "${script}")
  list(APPEND wrappers "${TARVO_WRAPPER_DIR}/${name}")
endforeach()
file(INSTALL ${wrappers} DESTINATION "${CMAKE_INSTALL_PREFIX}/${TARVO_EXAMPLES_DIR}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
  WORLD_EXECUTE)
