# Installation and the Debian package: the three programs, the desktop
# entry with its icon and AppStream data, a man page for each program, and
# the udev rule for the programmer board's serial port.
#   cmake --install BUILD [--prefix DIR]
#   cpack --config BUILD/CPackConfig.cmake     (a .deb; see scripts/package)
include(GNUInstallDirs)

set(MERIDIA_APP_ID org.meridia.MeridiaPro)
set(linux_dir ${CMAKE_CURRENT_LIST_DIR}/linux)
# udev reads rules only under /usr/lib (or /lib) and /etc: below the prefix
# /usr of the package this is the right place; an install to another prefix
# may name an absolute folder instead.
set(MERIDIA_UDEV_RULES_DIR "lib/udev/rules.d"
    CACHE STRING "Where the programmer board's udev rule is installed (relative to the prefix, or absolute)")

set(programs)
foreach(program meridia-pro meridia-cli meridia-sim)
  if(TARGET ${program})
    list(APPEND programs ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Debian wants man pages compressed, and reproducibly (no name, no time).
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND gzip -9nc ${linux_dir}/man/${program}.1 > ${page}
      DEPENDS ${linux_dir}/man/${program}.1
      VERBATIM)
    list(APPEND man_pages ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})

install(FILES ${linux_dir}/${MERIDIA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${linux_dir}/${MERIDIA_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${linux_dir}/${MERIDIA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${linux_dir}/60-meridia-programmer.rules DESTINATION ${MERIDIA_UDEV_RULES_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${linux_dir}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/meridia-pro)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME meridia-pro)
set(CPACK_PACKAGE_VENDOR "Meridia Pro")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pager table editor and programmer for the USB board and the parallel cable")
set(CPACK_PACKAGE_INSTALL_DIRECTORY meridia-pro)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(MERIDIA_PACKAGE_MAINTAINER "Meridia Pro maintainers <maintainers@meridia.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MERIDIA_PACKAGE_MAINTAINER}")
# dpkg shows the summary as the synopsis and this as the text below it.
set(CPACK_PACKAGE_DESCRIPTION "Meridia Pro prepares the 4096-byte configuration table of KIMBE pagers in a
tabbed editor, keeps it in .tbl files, and writes, reads and verifies pagers
through the USB programmer board (a serial port) or the parallel-port cable
(chosen with --link), one pager after another in batch mode. meridia-cli
offers the same without a window, and meridia-sim serves a simulated board on
a pseudo-terminal.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Qt libraries come from what the programs link (dpkg-shlibdeps); the
# window also needs Qt's platform plugins, which no library names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt draws the SVG icon in the window and the About box with its SVG plugins.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${linux_dir}/postinst ${linux_dir}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# Every installed program answers --help and --version, with the version the
# package carries.
foreach(program ${programs})
  add_test(NAME ${program}_help COMMAND ${program} --help)
  add_test(NAME ${program}_version COMMAND ${program} --version)
  # Without a display: the window's program must print these on a bare
  # terminal too.
  set_tests_properties(${program}_help ${program}_version PROPERTIES
    ENVIRONMENT "XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime"
    ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:;QT_QPA_PLATFORM=unset:")
  set_tests_properties(${program}_help PROPERTIES PASS_REGULAR_EXPRESSION "[Uu]sage: ")
  set_tests_properties(${program}_version PROPERTIES
    PASS_REGULAR_EXPRESSION "^${program} ${PROJECT_VERSION}\n$")
endforeach()
