# The Debian package of the editor (bash scripts/package.sh): CPack's DEB generator over the
# install rules, the dependencies computed from the programs by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nledit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "nledit developers <nledit@users.noreply.github.com>" CACHE STRING
    "The package's maintainer, as Debian's Maintainer field")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor of HP 48 Nilora documents and of the calculator font")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "NL-Edit writes the short text documents that an HP 48 calculator shows through\n"
    "the Nilora viewer library, with bold, underlined and inverse lines, and draws\n"
    "the calculator font they are shown in, pixel by pixel: the MS-DOS editor,\n"
    "rebuilt to the pixel in an SDL window.\n"
    "\n"
    "The companion tool nltool turns documents and the font into text, PNG\n"
    "pictures and BDF fonts, and back, and draws the thumbnails that file managers\n"
    "show of both files.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian's own files beside the install's: compressed man pages, the changelog, the copyright.
set(CPACK_NLEDIT_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package_staging.cmake)
include(CPack)
