# man.cmake: the programs' section-1 manual pages, gzipped for the install: a page written under
# docs/man/ when the program has one, otherwise made by help2man from the program's --help.
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)
set(QOR_MAN_BUILD_DIR ${CMAKE_BINARY_DIR}/man)
set(QOR_INSTALL_MANDIR share/man/man1)

# One line per program: qor_man_page(PROGRAM "what it is, for the NAME line"). The summary is
# help2man's; a written page carries its own.
function(qor_man_page program summary)
  set(page ${QOR_MAN_BUILD_DIR}/${program}.1)
  set(written ${CMAKE_SOURCE_DIR}/docs/man/${program}.1)
  set(see_also ${CMAKE_SOURCE_DIR}/docs/man/see-also.h2m)
  if(EXISTS ${written})
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QOR_MAN_BUILD_DIR}
      COMMAND ${CMAKE_COMMAND} -E copy ${written} ${page}
      COMMAND ${GZIP} -n9f ${page}
      DEPENDS ${written}
      VERBATIM)
  else()
    # The program runs at build time: a sanitizer build must not fail it on the leak check.
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QOR_MAN_BUILD_DIR}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
              ${HELP2MAN} --no-info --section=1 --version-string=${PROJECT_VERSION}
              --name=${summary} --include=${see_also} --output=${page}
              $<TARGET_FILE:${program}>
      COMMAND ${GZIP} -n9f ${page}
      DEPENDS ${program} ${see_also}
      VERBATIM)
  endif()
  add_custom_target(man-${program} ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${QOR_INSTALL_MANDIR})
endfunction()
