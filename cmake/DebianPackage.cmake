# The Debian package: `cmake --build build --target package` makes
# tarvo_<version>_<arch>.deb from what `cmake --install` installs, laid out
# under /usr. CPack's DEB generator rather than a debian/ folder: the package
# comes from the same build and the same install rules as a source install,
# and takes its version from project(), so nothing is said twice.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The install scripts then see /usr as the prefix, which the wrappers name.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Depends: from the libraries the programs are linked with (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tarvo maintainers <maintainers@tarvo.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ANSI screen ballot door for bulletin-board systems")
set(CPACK_PACKAGE_DESCRIPTION
  "The BBS starts the door for one caller and hands it the caller's line: a
serial port, a socket, or standard input and output. The caller sees a ballot
of ten ANSI art screens with their vote counts, may view any of them, and may
vote once. The sysop watches on a local console or attaches to a node from
any terminal with tarvo-console. tarvo-dropfile shows what the door reads
from a drop file, and tarvo-ballot checks a ballot, prints its results, starts
a new poll and writes the standings as a web page.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_SOURCE_DIR}/packaging/deb/postinst ${CMAKE_SOURCE_DIR}/packaging/deb/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
