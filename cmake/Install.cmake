# Installation (cmake --install) and the Debian package (cpack -G DEB, made by
# scripts/package).
#
#   bin/vornel, bin/vornelctl
#   lib/<arch>/vornel/libosConfLib.so      the headset's audio library
#   share/vornel/{DefaultData,skin}        the run-time data
#   share/vornel/SDK -> the library folder (where the program looks for it)
#   share/applications, share/metainfo, share/icons/hicolor, share/man,
#   share/dbus-1/services, the udev rule
include(GNUInstallDirs)

set(VORNEL_APP_ID org.vornel.Configurator)
set(VORNEL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/vornel)
set(VORNEL_DATADIR ${CMAKE_INSTALL_DATADIR}/vornel)

# The udev rules folder: the system's own for a /usr installation, else below
# the prefix (from where an administrator copies the rule).
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(default_udev_dir /lib/udev/rules.d)
else()
  set(default_udev_dir lib/udev/rules.d)
endif()
set(VORNEL_UDEV_RULES_DIR ${default_udev_dir} CACHE STRING "Where the udev rule is installed")

foreach(program vornel vornelctl)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET osConfLib)
  install(TARGETS osConfLib LIBRARY DESTINATION ${VORNEL_PRIVATE_LIBDIR}
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  # The program loads the library from the "SDK" folder of its data.
  file(RELATIVE_PATH sdk_target ${CMAKE_INSTALL_FULL_DATADIR}/vornel
       ${CMAKE_INSTALL_FULL_LIBDIR}/vornel)
  install(CODE "
    set(link \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_DATADIR}/vornel/SDK\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_DATADIR}/vornel\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"${sdk_target}\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link} -> ${sdk_target}\")")
endif()

# The "Font" folder stays out: the fonts it would hold come from Debian's
# font packages, which the system's font configuration finds by itself.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/DefaultData ${CMAKE_SOURCE_DIR}/data/skin
        DESTINATION ${VORNEL_DATADIR}
        PATTERN "README.md" EXCLUDE)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/70-vornel.rules DESTINATION ${VORNEL_UDEV_RULES_DIR})

# Desktop integration.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${VORNEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${VORNEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/vornel-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${VORNEL_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/vornel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${VORNEL_APP_ID}.svg)

# D-Bus activation: a call to the program's bus name starts it.
configure_file(${CMAKE_SOURCE_DIR}/packaging/${VORNEL_APP_ID}.service.in
               ${CMAKE_BINARY_DIR}/packaging/${VORNEL_APP_ID}.service @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VORNEL_APP_ID}.service
        DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/services)

# Manual pages: every page under docs/man (name.SECTION), compressed.
file(GLOB man_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/*.[1-8])
set(man_outputs "")
foreach(page IN LISTS man_pages)
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\.([1-8])$" "\\1" section ${name})
  set(out ${CMAKE_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9nc ${page} > ${out}
    DEPENDS ${page} VERBATIM)
  list(APPEND man_outputs ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(vornel_man ALL DEPENDS ${man_outputs})

# The package's documentation folder: copyright and change log.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/vornel)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/debian/changelog
          > ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog VERBATIM)
add_custom_target(vornel_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright
              ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
        DESTINATION ${doc_dir})

# --- the Debian package ---
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(VORNEL_PACKAGE_MAINTAINER "VORNEL Linux maintainers <linux@vornel.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${VORNEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator for VORNEL gaming mice, keyboards and headsets")
# The extended description; the synopsis is the summary above. CPack indents
# the lines and turns the empty one into the paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "vornel sets up the VORNEL mouse and keyboard (wired or through their
2.4 GHz receivers), the lit mousepad and the USB headset: DPI stages,
report rate, the function of every button and key, macros recorded from
live input, lighting effects (also following the sound being played) and
the headset's equaliser, microphone and surround settings.

vornelctl offers the same settings on the command line, for scripts and
diagnosis. A udev rule gives the user at the seat access to the devices.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries the programs link are found by dpkg-shlibdeps; what is loaded at
# run time cannot be seen there and is named here: Qt's SVG picture plugin,
# and libcurl, which the update check loads when it first runs (so that the
# libraries it pulls in stay out of every start). 7.85 brought
# CURLOPT_PROTOCOLS_STR, which the client sets.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, libcurl4 (>= 7.85.0)")
# caps: the LADSPA equaliser the sound server loads for the headset's curve.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-wayland, pulseaudio | pipewire-pulse, caps, fonts-noto-core, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/debian/postinst ${CMAKE_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

# The installation test: builds the package, installs it into a fresh Debian
# 12 root and starts the installed programs. It takes minutes, needs root and
# the Debian archive, so it is added only on request
# (-DVORNEL_PACKAGE_TEST=ON, then ctest -L package).
option(VORNEL_PACKAGE_TEST "Add the package installation test (slow)" OFF)
if(VORNEL_PACKAGE_TEST AND VORNEL_TESTS)
  add_test(NAME package_install COMMAND ${CMAKE_SOURCE_DIR}/scripts/package --test)
  set_tests_properties(package_install PROPERTIES TIMEOUT 3600 LABELS package RUN_SERIAL TRUE)
endif()
