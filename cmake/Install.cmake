# Installs the game the way a Linux desktop expects (FHS under CMAKE_INSTALL_PREFIX), with its desktop
# entry, AppStream metainfo, icons and manual page, and packs the same files into a Debian package
# (cpack -G DEB, or cpack --preset release). tools/check_install.sh checks the result.
include(GNUInstallDirs)

# The desktop id is the store id in reverse-DNS form (com.delvora.game): entry, metainfo and icon share it.
set(DELVORA_DESKTOP_ID "${DELVORA_STORE_ID_ANDROID}")
set(DELVORA_HOMEPAGE "https://delvora.example/" CACHE STRING "The game's web page (AppStream, the package)")
set(DELVORA_SCREENSHOT_URL "https://delvora.example/screenshots" CACHE STRING
    "Where docs/screenshots/ is published, for the AppStream screenshots")
set(DELVORA_MAINTAINER "The Delvora developers <games@delvora.example>" CACHE STRING
    "Maintainer of the Debian package (name <address>)")
set(DELVORA_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(DESKTOP_OUT ${CMAKE_BINARY_DIR}/desktop)

# The icons are rasterised from the app icon's SVG and the manual page is made from the flags table, both
# by a small program of ours at build time, so neither can fall out of step with its source.
add_executable(delvora_desktop_files tools/desktop/MakeDesktopFiles.cpp)
target_compile_options(delvora_desktop_files PRIVATE ${DELVORA_WARNINGS})
target_link_libraries(delvora_desktop_files PRIVATE delvora_runtime)

set(icon_files)
foreach(size ${DELVORA_ICON_SIZES})
  list(APPEND icon_files ${DESKTOP_OUT}/icons/${size}x${size}.png)
endforeach()
set(icon_svg ${CMAKE_SOURCE_DIR}/assets/main/ui/icon_app.svg)
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DESKTOP_OUT}/icons
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:delvora_desktop_files> icons ${icon_svg} ${DESKTOP_OUT}/icons ${DELVORA_ICON_SIZES}
  DEPENDS delvora_desktop_files ${icon_svg}
  COMMENT "Rasterising the application icon")
add_custom_command(OUTPUT ${DESKTOP_OUT}/delvora.6.gz
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:delvora_desktop_files> man ${DESKTOP_OUT}/delvora.6
  COMMAND gzip -9nf ${DESKTOP_OUT}/delvora.6
  DEPENDS delvora_desktop_files
  COMMENT "Writing the manual page")
add_custom_command(OUTPUT ${DESKTOP_OUT}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/linux/changelog > ${DESKTOP_OUT}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/linux/changelog)
add_custom_target(delvora_desktop ALL DEPENDS ${icon_files} ${DESKTOP_OUT}/delvora.6.gz ${DESKTOP_OUT}/changelog.gz)
configure_file(packaging/linux/delvora.desktop.in ${DESKTOP_OUT}/${DELVORA_DESKTOP_ID}.desktop @ONLY)
configure_file(packaging/linux/delvora.metainfo.xml.in ${DESKTOP_OUT}/${DELVORA_DESKTOP_ID}.metainfo.xml @ONLY)

set(DELVORA_DATADIR ${CMAKE_INSTALL_DATADIR}/delvora)
install(TARGETS delvora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY data assets sounds DESTINATION ${DELVORA_DATADIR})
install(FILES ${DESKTOP_OUT}/${DELVORA_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DESKTOP_OUT}/${DELVORA_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${DELVORA_ICON_SIZES})
  install(FILES ${DESKTOP_OUT}/icons/${size}x${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${DELVORA_DESKTOP_ID}.png)
endforeach()
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${DELVORA_DESKTOP_ID}.svg)
install(FILES ${DESKTOP_OUT}/delvora.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/linux/copyright ${DESKTOP_OUT}/changelog.gz docs/script.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: the same files under /usr, the libraries' packages found by dpkg-shlibdeps, but the
# program in /usr/games, where Debian keeps games (cmake/DebLayout.cmake moves it before packing).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME delvora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Delvora developers")
set(CPACK_PACKAGE_CONTACT "${DELVORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "idle mining game: tap the rock, craft pickaxes, unlock 320 rocks")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DELVORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DELVORA_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Text is set in Comfortaa through fontconfig, with DejaVu Sans as the fallback.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa, fonts-dejavu-core")
# The libraries the program loads itself when it first needs them (the mixer when the audio opens, libcurl
# when the first analytics hit goes out): dpkg-shlibdeps sees only what is linked, so their packages are
# added here, found from the files this build loads, at least the version it was built with.
foreach(lib ${DELVORA_MIXER_LIBRARY} ${DELVORA_CURL_LIBRARY})
  execute_process(COMMAND dpkg-query -S "*/${lib}" OUTPUT_VARIABLE owner RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0 OR NOT owner MATCHES "^([^:, ]+)")
    message(WARNING "No installed package holds ${lib}: the Debian package will not depend on it")
    continue()
  endif()
  set(package ${CMAKE_MATCH_1})
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${package} OUTPUT_VARIABLE version ERROR_QUIET)
  string(REGEX REPLACE "^[0-9]+:" "" version "${version}")
  string(REGEX REPLACE "-[^-]*$" "" version "${version}")
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${package} (>= ${version})")
endforeach()
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Delvora is an idle mining game. Tap the rock to mine it, earn coins and
diamonds, buy upgrades, craft pickaxes with random power and elements,
unlock 320 rocks and win trophies. It plays with the mouse, touch or the
keyboard, in a window that scales to any size.")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebLayout.cmake)
include(CPack)
