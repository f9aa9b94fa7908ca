# What `cmake --install build --prefix P` puts where, in the places a Debian
# system keeps them (GNUInstallDirs), and the .deb that `cpack -G DEB` makes
# of the same tree (prefix /usr):
#   bin/mkinst                                 the authoring tool, a command
#   lib/PACKAGE/INSTALL                        the release engine: what mkinst embeds and runs,
#                                              not a command (an INSTALL on the PATH would run
#                                              the demonstration, and sit beside install(1))
#   share/man/man1/INSTALL.1.gz, mkinst.1.gz   the manual pages (docs/man/)
#   share/bash-completion/completions/mkinst   mkinst's completion (tools/completion/)
#   share/doc/PACKAGE/                         the README, the guides with their pictures, and
#                                              the example scripts in examples/
# An installed mkinst finds its engine by the path from bin/ to lib/PACKAGE/,
# compiled into it, so that the tree works under any prefix and in a DESTDIR.
set(INSTALL_PACKAGE_NAME install-engine)
# The version both programs print (--version).
set(INSTALL_PACKAGE_VERSION 1.0)
# The example scripts the build compiles; installed as the documentation's examples.
set(INSTALL_EXAMPLE_SCRIPTS_DIR ${CMAKE_SOURCE_DIR}/installers)

set(CMAKE_INSTALL_DOCDIR share/doc/${INSTALL_PACKAGE_NAME} CACHE PATH "Documentation (share/doc/PACKAGE)")
include(GNUInstallDirs)
# Not CMAKE_INSTALL_LIBDIR: on Debian that is the multiarch library
# directory, and a package's own programs live in lib/PACKAGE/.
set(INSTALL_ENGINE_DIR lib/${INSTALL_PACKAGE_NAME})

file(RELATIVE_PATH engine_from_bindir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${INSTALL_ENGINE_DIR})
target_compile_definitions(mkinst_core PRIVATE MKINST_INSTALLED_ENGINE_DIR="${engine_from_bindir}")

install(TARGETS mkinst RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS install_release RUNTIME DESTINATION ${INSTALL_ENGINE_DIR})

# Manual pages are installed compressed, as Debian keeps them; -n leaves the
# name and time out, so that the same page gives the same bytes.
set(man_pages)
foreach(page INSTALL.1 mkinst.1)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${CMAKE_SOURCE_DIR}/docs/man/${page} ${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND man_pages ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${CMAKE_SOURCE_DIR}/tools/completion/mkinst.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME mkinst)

# The README links docs/..., so the guides keep that place beside it.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB guides CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
install(FILES ${guides} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/pictures DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
file(GLOB example_scripts CONFIGURE_DEPENDS ${INSTALL_EXAMPLE_SCRIPTS_DIR}/*.inst)
install(FILES ${example_scripts} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The Debian package: its dependencies are worked out from the programs by
# dpkg-shlibdeps (dpkg-dev), its programs stripped as Debian ships them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${INSTALL_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${INSTALL_PACKAGE_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "script-driven text-mode installation engine and its authoring tool")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "INSTALL runs an installation script on an 80 x 25 PC text screen in a terminal,
installing into host directories that stand for DOS drives; mkinst compiles such
scripts, embeds them into a copy of the engine, dumps them back to source, and
packs the archives they unpack.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The INSTALL developers")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
