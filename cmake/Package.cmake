# What `cmake --install` puts in place, and the Debian package made from the same files (`cpack -G DEB` in the
# build folder): the program, its manual page and its bash completion.
include(GNUInstallDirs)

install(TARGETS velmoric RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages are installed compressed, without a time stamp, so that the package is the same from run to run.
set(velmoric_manual ${CMAKE_BINARY_DIR}/velmoric.1.gz)
add_custom_command(OUTPUT ${velmoric_manual}
                   COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/dist/velmoric.1 > ${velmoric_manual}
                   DEPENDS ${PROJECT_SOURCE_DIR}/dist/velmoric.1
                   VERBATIM)
add_custom_target(velmoric_manual ALL DEPENDS ${velmoric_manual})
install(FILES ${velmoric_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/dist/velmoric.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME velmoric)

# The package's own documentation: the change log Debian asks every package to carry.
set(velmoric_changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${velmoric_changelog}
                   COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/dist/changelog > ${velmoric_changelog}
                   DEPENDS ${PROJECT_SOURCE_DIR}/dist/changelog
                   VERBATIM)
add_custom_target(velmoric_changelog ALL DEPENDS ${velmoric_changelog})
install(FILES ${velmoric_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmoric)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Velmoric)
set(CPACK_PACKAGE_CONTACT "Velmoric developers <developers@velmoric.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "monthly hours report of a time-registration database as a workbook")
# The extended description: lines of fewer than 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "velmoric writes the monthly hours report of a Norwegian time-registration and
accounting database into an .xlsx workbook (one block per employee, or one for
all; one column per day), and answers the company-name and project queries.
It reads SQLite files, and server databases through ODBC (PostgreSQL, SQL
Server).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The dependencies are those of the shared libraries the program links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The PDF's font: Calibri's metric twin. Without it the PDF falls back to another font and other widths.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-crosextra-carlito)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
