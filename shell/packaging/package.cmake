# The Debian package (make package): the program and its engine library in
# /usr/lib/dovrel-work (RUNPATH $ORIGIN finds the library there), a link in
# /usr/bin, the desktop entry, icons in the usual sizes drawn from one SVG at
# build time, and the AppStream metadata.
set(DOVREL_APP_ID "ded.odurozazud.idododa")
set(DOVREL_LIB_DIR "lib/dovrel-work")
set(DOVREL_ICON_SIZES 16 24 32 48 64 128 256 512)
set(packaging "${CMAKE_CURRENT_SOURCE_DIR}/packaging")
set(staged "${CMAKE_BINARY_DIR}/packaging")

install(TARGETS dovrel-work RUNTIME DESTINATION "${DOVREL_LIB_DIR}")
install(TARGETS cef LIBRARY DESTINATION "${DOVREL_LIB_DIR}")
file(MAKE_DIRECTORY "${staged}")
file(CREATE_LINK "../${DOVREL_LIB_DIR}/dovrel-work" "${staged}/dovrel-work" SYMBOLIC)
install(FILES "${staged}/dovrel-work" DESTINATION bin)
install(FILES "${packaging}/${DOVREL_APP_ID}.desktop" DESTINATION share/applications)
install(FILES "${packaging}/${DOVREL_APP_ID}.metainfo.xml" DESTINATION share/metainfo)
install(FILES "${packaging}/icon.svg" DESTINATION share/icons/hicolor/scalable/apps RENAME "${DOVREL_APP_ID}.svg")

find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(pngs)
  foreach(size IN LISTS DOVREL_ICON_SIZES)
    set(png "${staged}/icons/${size}x${size}/${DOVREL_APP_ID}.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${staged}/icons/${size}x${size}"
      COMMAND "${RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${packaging}/icon.svg"
      DEPENDS "${packaging}/icon.svg"
      VERBATIM)
    list(APPEND pngs "${png}")
    install(FILES "${png}" DESTINATION "share/icons/hicolor/${size}x${size}/apps")
  endforeach()
  add_custom_target(dovrel_icons ALL DEPENDS ${pngs})
else()
  message(WARNING "rsvg-convert (Debian: librsvg2-bin) was not found: the package gets no PNG icons")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "dovrel-work-desktop")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dovrel Dore desktop shell")
set(CPACK_PACKAGE_DESCRIPTION
    "The desktop program of Dovrel Dore, where people and coding agents work on shared projects.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Dovrel Dore developers")
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
# Libraries from what the files link (dpkg-shlibdeps); gsettings for the button layout.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libglib2.0-bin")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
