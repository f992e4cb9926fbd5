# Run by CPack in its staging folder before it packs (CPACK_PRE_BUILD_SCRIPTS): Debian keeps games'
# programs in /usr/games, so the package moves the program there from bin/. It finds its data from
# there the same way (../share/delvora).
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/delvora")
if(NOT programs)
  message(FATAL_ERROR "DebLayout: no bin/delvora under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program ${programs})
  get_filename_component(bin "${program}" DIRECTORY)
  get_filename_component(prefix "${bin}" DIRECTORY)
  file(MAKE_DIRECTORY "${prefix}/games")
  file(RENAME "${program}" "${prefix}/games/delvora")
  file(GLOB left "${bin}/*")
  if(NOT left)
    file(REMOVE "${bin}")
  endif()
endforeach()
