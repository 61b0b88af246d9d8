# What `cmake --install` puts where (GNUInstallDirs), and the Debian package CPack makes
# from the same rules (scripts/package.sh).
include(GNUInstallDirs)

install(TARGETS dozozadur dozozadur-phone RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Only the two files that use the id get it, so the rest compile as before; appended, so
# definitions those files carry from elsewhere stay.
set_property(SOURCE src/settings/Settings.cpp src/app/main.cpp TARGET_DIRECTORY dozozadur
  APPEND PROPERTY COMPILE_DEFINITIONS DOZOZADUR_APP_ID="${DOZOZADUR_APP_ID}")

# The desktop entry's file name is the application's id: desktops match the running
# window to its entry by it, and AppStream's launchable names it.
set(data ${PROJECT_SOURCE_DIR}/data)
install(FILES ${data}/${DOZOZADUR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${data}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
configure_file(${data}/${DOZOZADUR_APP_ID}.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/data/${DOZOZADUR_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/data/${DOZOZADUR_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The KDE file manager reads its context menu entries from here.
install(FILES ${data}/kio/${DOZOZADUR_APP_ID}.send.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus)

# Manual pages and the changelog go out compressed, as Debian's policy wants; -n keeps the
# bytes the same from one build to the next.
set(DOZOZADUR_MANUAL_PAGES dozozadur dozozadur-phone)
set(compressedFiles)
function(dozozadur_compress source compressed)
  add_custom_command(OUTPUT ${compressed} COMMAND gzip -9n -c ${source} > ${compressed} DEPENDS ${source} VERBATIM)
  set(compressedFiles ${compressedFiles} ${compressed} PARENT_SCOPE)
endfunction()
set(compressedPages)
foreach(page IN LISTS DOZOZADUR_MANUAL_PAGES)
  configure_file(${data}/man/${page}.1.in ${PROJECT_BINARY_DIR}/data/man/${page}.1 @ONLY)
  dozozadur_compress(${PROJECT_BINARY_DIR}/data/man/${page}.1 ${PROJECT_BINARY_DIR}/data/man/${page}.1.gz)
  list(APPEND compressedPages ${PROJECT_BINARY_DIR}/data/man/${page}.1.gz)
endforeach()
install(FILES ${compressedPages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The package's version has no Debian revision, so Debian's tools read changelog.gz as its
# changelog; copyright is in Debian's machine-readable form.
dozozadur_compress(${data}/changelog ${PROJECT_BINARY_DIR}/data/changelog.gz)
install(FILES ${data}/copyright ${PROJECT_BINARY_DIR}/data/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_target(package_data ALL DEPENDS ${compressedFiles})
install(FILES ${data}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME dozozadur)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dozozadur)
set(CPACK_PACKAGE_CONTACT "dozozadur developers <maintainers@dozozadur.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "move and manage files between this PC and a phone on the LAN")
# The summary above is the first line of the package's description; this is the rest.
# Lines of at most 80 characters, as Debian's policy wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "DozozaDUr shows the folders of this PC and of a phone side by side;
the phone finds the PC on the local network and files are copied, cut and
pasted between the two. Files are sent from the desktop too, by 'Open with' or
the file manager's context menu. The package also holds dozozadur-phone, which
lets this machine act as the phone.")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries come from dpkg-shlibdeps; what the program loads by name is declared here:
# the icon themes of the type icons and buttons, the MIME database behind them, and a
# font with the window's Chinese characters.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "adwaita-icon-theme, hicolor-icon-theme, shared-mime-info, fonts-wqy-microhei | fonts-noto-cjk")
# Without Qt's Chinese texts the standard buttons speak English; the program says so.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
include(CPack)
