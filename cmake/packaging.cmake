# Packages: a .deb for Debian and its derivatives, a zip holding the Windows program alone.
set(CPACK_PACKAGE_NAME vermandol)
set(CPACK_PACKAGE_VENDOR "Vermandol developers")
set(CPACK_PACKAGE_CONTACT "Vermandol developers <developers@vermandol.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # The program needs no installer: one executable, whose settings file lies beside it.
  install(TARGETS vermandol RUNTIME DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL portable)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_PACKAGE_FILE_NAME "vermandol-${PROJECT_VERSION}-win64")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The summary above is the first line; this is the extended description below it.
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "One always-on-top window shows the colour under the mouse cursor in decimal and\n"
    "hexadecimal. A colour at rest is captured and copied to the clipboard in one click.")
  # The libraries come from dpkg-shlibdeps; the fonts stand in for the window's Arial and are
  # loaded at run time, where no library dependency shows them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
  # Qt's own texts (the colour dialog, the buttons) in the user's language, English without. A
  # Wayland session is read through the desktop portal and PipeWire (its library loaded at run
  # time, so no shared-library dependency shows it), the window shown through XWayland; an X11
  # session needs none of them.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
      "qt6-translations-l10n, xdg-desktop-portal, libpipewire-0.3-0, pipewire, xwayland")
endif()

include(CPack)
