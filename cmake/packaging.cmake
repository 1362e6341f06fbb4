# CPack's settings for the packages a user installs: from a Linux build the Debian package, its
# dependencies computed from the binaries by dpkg-shlibdeps; from the Windows cross build the zip.
set(CPACK_PACKAGE_NAME ${TESSITORE_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tessitore maintainers")
set(CPACK_PACKAGE_CONTACT ${TESSITORE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search and replace a text in every plain-text file of a folder")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop tool that lists the files of one extension in a folder tree and
searches or replaces a text in every line of them, without regard to letter
case. Each file is copied to a backup before it is rewritten, the originals of
the changed files are kept for tessitore-undo, which puts a pass back, and
every pass writes a plain-text log. The window speaks Italian, with English
captions a click away.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${TESSITORE_HOMEPAGE})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # The release link strips the programs already (-s), and strip would write a time into them.
  set(CPACK_STRIP_FILES OFF)
  set(CPACK_PACKAGE_FILE_NAME ${TESSITORE_PACKAGE}-${PROJECT_VERSION}-windows)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL windows_zip)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Not libraries, so dpkg-shlibdeps cannot see them: Qt's own Yes/No and open dialog in Italian,
  # and the metric-compatible font for the window's Arial.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-liberation")
endif()

include(CPack)
