# The manual pages tarvoss(1) and tarvoss-cli(1), with the version and the
# installed paths put in, compressed as Debian keeps them (no name, no time).
find_program(TARVOSS_GZIP gzip REQUIRED)
set(TARVOSS_MAN_DIR ${PROJECT_BINARY_DIR}/man)
set(man_files)
foreach(page tarvoss.1 tarvoss-cli.1)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/man/${page} ${TARVOSS_MAN_DIR}/${page} @ONLY)
    add_custom_command(OUTPUT ${TARVOSS_MAN_DIR}/${page}.gz
        COMMAND ${TARVOSS_GZIP} -9nkf ${TARVOSS_MAN_DIR}/${page}
        DEPENDS ${TARVOSS_MAN_DIR}/${page}
        VERBATIM)
    list(APPEND man_files ${TARVOSS_MAN_DIR}/${page}.gz)
endforeach()
add_custom_target(tarvoss_manuals ALL DEPENDS ${man_files})
install(FILES ${man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
