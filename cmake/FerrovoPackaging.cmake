# Desktop integration, the install layout and the Debian packages.
#   cmake --install BUILD [--prefix DIR]   the program, its desktop entry, icons and metainfo
#   cpack -G DEB (in BUILD)                ferrovo_*.deb and booking-server_*.deb

set(FERROVO_PACKAGE_CONTACT "The Ferrovo developers <packaging@ferrovo.dev>" CACHE STRING
    "Maintainer field of the Debian packages")
set(FERROVO_PACKAGE_RELEASE 1 CACHE STRING "Debian revision of the packages")
set(FERROVO_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(_artwork ${PROJECT_SOURCE_DIR}/ui/style/public/favicon.svg)

# Icons for the desktop's theme and the installers, rendered from the page icon's artwork.
pkg_check_modules(PACKAGING_PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
add_executable(ferrovo-render-icons ${_packaging}/tools/render_icons.cpp)
target_link_libraries(ferrovo-render-icons PRIVATE PkgConfig::PACKAGING_PIXBUF)
target_compile_options(ferrovo-render-icons PRIVATE ${FERROVO_WARNINGS})

set(FERROVO_ICON_SIZES 16 24 32 48 64 128 256)
set(_rendered)
foreach(size IN LISTS FERROVO_ICON_SIZES)
  list(APPEND _rendered
       ${FERROVO_PACKAGING_DIR}/hicolor/${size}x${size}/apps/${FERROVO_IDENTIFIER}.png)
endforeach()
foreach(name 32x32.png 128x128.png 128x128@2x.png icon.icns icon.ico)
  list(APPEND _rendered ${FERROVO_PACKAGING_DIR}/icons/${name})
endforeach()
add_custom_command(
  OUTPUT ${_rendered}
  COMMAND ferrovo-render-icons ${_artwork} ${FERROVO_IDENTIFIER} ${FERROVO_PACKAGING_DIR}
  DEPENDS ferrovo-render-icons ${_artwork}
  COMMENT "Rendering the desktop and packaging icons"
  VERBATIM)

# Each package's changelog and manual page, compressed as Debian wants them (no time stamp).
find_program(GZIP gzip REQUIRED)
set(_docs)
function(ferrovo_package_docs package)
  set(PACKAGE ${package})
  set(VERSION ${PROJECT_VERSION}-${FERROVO_PACKAGE_RELEASE})
  set(MAINTAINER ${FERROVO_PACKAGE_CONTACT})
  set(dir ${FERROVO_PACKAGING_DIR}/${package})
  configure_file(${_packaging}/debian/changelog.in ${dir}/changelog.Debian @ONLY)
  configure_file(${_packaging}/man/${package}.1.in ${dir}/${package}.1 @ONLY)
  add_custom_command(
    OUTPUT ${dir}/changelog.Debian.gz ${dir}/${package}.1.gz
    COMMAND ${GZIP} -9nkf changelog.Debian ${package}.1
    WORKING_DIRECTORY ${dir}
    DEPENDS ${dir}/changelog.Debian ${dir}/${package}.1
    VERBATIM)
  set(_docs ${_docs} ${dir}/changelog.Debian.gz ${dir}/${package}.1.gz PARENT_SCOPE)
endfunction()
ferrovo_package_docs(ferrovo)
ferrovo_package_docs(booking-server)
add_custom_target(ferrovo-packaging-files ALL DEPENDS ${_rendered} ${_docs})

# The desktop program.
set(_docdir ${CMAKE_INSTALL_DATADIR}/doc)
install(FILES ${_packaging}/desktop/${FERROVO_IDENTIFIER}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ferrovo)
install(FILES ${_packaging}/desktop/${FERROVO_IDENTIFIER}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT ferrovo)
install(DIRECTORY ${FERROVO_PACKAGING_DIR}/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT ferrovo)
install(FILES ${FERROVO_PACKAGING_DIR}/ferrovo/ferrovo.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ferrovo)
install(FILES ${FERROVO_PACKAGING_DIR}/ferrovo/changelog.Debian.gz
        DESTINATION ${_docdir}/ferrovo COMPONENT ferrovo)
install(FILES ${_packaging}/debian/ferrovo.copyright
        DESTINATION ${_docdir}/ferrovo RENAME copyright COMPONENT ferrovo)
install(FILES ${_packaging}/debian/ferrovo.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ferrovo
        COMPONENT ferrovo EXCLUDE_FROM_ALL)

# The reference booking service. Its unit names /usr/bin, so only the package installs it.
if(TARGET booking-server)
  install(TARGETS booking-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT booking-server)
  install(FILES ${_packaging}/booking-server/booking-server.service
          DESTINATION lib/systemd/system COMPONENT booking-server EXCLUDE_FROM_ALL)
  install(FILES ${FERROVO_PACKAGING_DIR}/booking-server/booking-server.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT booking-server)
  install(FILES ${FERROVO_PACKAGING_DIR}/booking-server/changelog.Debian.gz
                ${PROJECT_SOURCE_DIR}/booking-server/README.md
          DESTINATION ${_docdir}/booking-server COMPONENT booking-server)
  install(FILES ${_packaging}/debian/booking-server.copyright
          DESTINATION ${_docdir}/booking-server RENAME copyright COMPONENT booking-server)
  install(FILES ${_packaging}/debian/booking-server.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME booking-server
          COMPONENT booking-server EXCLUDE_FROM_ALL)
endif()

# Debian's build hardening for what the packages ship: fortified libc calls where the code is
# optimised, and a read-only GOT bound at start (dpkg-buildflags' hardening=+all).
foreach(target ferrovo_host_core ferrovo booking_server_core booking-server)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE
      $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
endforeach()
foreach(target ferrovo booking-server)
  if(TARGET ${target})
    target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now)
  endif()
endforeach()

# One Debian package per component.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ferrovo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Ferrovo developers")
set(CPACK_PACKAGE_CONTACT ${FERROVO_PACKAGE_CONTACT})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${_packaging}/debian/strip-binaries.cmake)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ferrovo booking-server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${FERROVO_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_FERROVO_PACKAGE_NAME ferrovo)
set(CPACK_COMPONENT_FERROVO_DESCRIPTION_SUMMARY "desktop program for booking train tickets")
set(CPACK_DEBIAN_FERROVO_DESCRIPTION
    "desktop program for booking train tickets
Ferrovo opens one window in which customers search trips between two stations,
choose a coach and a free seat, book it, and see and cancel their own tickets.
Managers edit stations, trains, trips and users and see the revenue per train.
It talks to the booking service whose address was fixed when it was built.")

set(CPACK_DEBIAN_BOOKING-SERVER_PACKAGE_NAME booking-server)
set(CPACK_DEBIAN_BOOKING-SERVER_DESCRIPTION
    "reference booking service of Ferrovo
booking-server serves Ferrovo's booking protocol over HTTP/JSON, stored in
SQLite: accounts with Argon2id password hashes, bearer tokens, roles, seats
booked per stretch of a route without double booking, and a revenue report.
The package runs it as a hardened systemd service on 127.0.0.1:8787 with its
database in /var/lib/booking-server.")
set(CPACK_DEBIAN_BOOKING-SERVER_PACKAGE_DEPENDS adduser)
set(CPACK_DEBIAN_BOOKING-SERVER_PACKAGE_SUGGESTS sqlite3)
set(CPACK_DEBIAN_BOOKING-SERVER_PACKAGE_CONTROL_EXTRA
    ${_packaging}/booking-server/postinst ${_packaging}/booking-server/prerm
    ${_packaging}/booking-server/postrm)
set(CPACK_DEBIAN_BOOKING-SERVER_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
