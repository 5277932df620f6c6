# What `cmake --install` puts where (GNU directory names, so a package build can move
# them): the programs in bin/, their data in share/quellix (where the programs look for it,
# relative to themselves), the desktop entry, icons, AppStream metainfo and the manual
# pages made from the README.

set(QUELLIX_APP_ID org.quellix.Quellix)
set(QUELLIX_HOMEPAGE "https://quellix.org" CACHE STRING "The game's home page, named in the AppStream metainfo")
set(QUELLIX_SCREENSHOT_URL "${QUELLIX_HOMEPAGE}/screenshots/level.png" CACHE STRING
  "Where docs/screenshot-level.png is published, for the AppStream metainfo")

find_package(Python3 REQUIRED COMPONENTS Interpreter)

install(TARGETS quellix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quellix)

install(FILES ${CMAKE_SOURCE_DIR}/dist/${QUELLIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/dist/${QUELLIX_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/dist/${QUELLIX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${QUELLIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icons drawn by scripts/make-icons.py from the game's look.
foreach(size 16 22 24 32 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/${size}/quellix.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/quellix.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages, written from each program's command-line section of the README.
function(quellix_man_page program heading summary)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.6)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/make-man.py ${CMAKE_SOURCE_DIR}/README.md
      "${heading}" ${program} "${summary}" ${PROJECT_VERSION} ${page}
    DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/scripts/make-man.py
    COMMENT "Manual page of ${program}")
  add_custom_target(man_${program} ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endfunction()

quellix_man_page(quellix "Command line" "color-matching sphere shooter in deep space")

# The statistics collector is a program of its own; its rules follow it once it is built
# here. Looked at when the whole project has been read, wherever its target is made.
function(quellix_install_collector)
  if(NOT TARGET quellix-collector)
    return()
  endif()
  install(TARGETS quellix-collector RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  file(READ ${CMAKE_SOURCE_DIR}/README.md readme)
  if(readme MATCHES "\n## (quellix-collector[^\n]*)\n")
    quellix_man_page(quellix-collector "${CMAKE_MATCH_1}" "statistics collector of the game")
  else()
    message(WARNING "README.md has no section \"## quellix-collector ...\" with the collector's command line: "
      "its manual page is not made")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL quellix_install_collector)
