# Run by cpack once the package's files are staged: every ELF file loses its
# symbols and the sections a program does not need at run time, .comment
# (the compilers' version strings) among them, as Debian's own packages are
# stripped.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file ${staged})
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note --strip-unneeded "${file}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "strip failed on ${file}")
  endif()
endforeach()
