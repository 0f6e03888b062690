# The manual pages tarvoss(1) and tarvoss-cli(1): roff sources with the
# README's section on what is left on disk put in (scripts/man-page.sh,
# through Debian's go-md2man), compressed as Debian keeps them.
find_program(TARVOSS_GO_MD2MAN go-md2man REQUIRED)
find_program(TARVOSS_GZIP gzip REQUIRED)
set(TARVOSS_MAN_DIR ${PROJECT_BINARY_DIR}/man)
set(man_files)
foreach(page tarvoss.1 tarvoss-cli.1)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/man/${page} ${TARVOSS_MAN_DIR}/${page}.in @ONLY)
    add_custom_command(OUTPUT ${TARVOSS_MAN_DIR}/${page} ${TARVOSS_MAN_DIR}/${page}.gz
        COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/man-page.sh ${TARVOSS_MAN_DIR}/${page}.in
            ${PROJECT_SOURCE_DIR}/README.md ${TARVOSS_MAN_DIR}/${page}
        COMMAND ${TARVOSS_GZIP} -9nkf ${TARVOSS_MAN_DIR}/${page}
        DEPENDS ${TARVOSS_MAN_DIR}/${page}.in ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/scripts/man-page.sh
        VERBATIM)
    list(APPEND man_files ${TARVOSS_MAN_DIR}/${page}.gz)
endforeach()
add_custom_target(tarvoss_manuals ALL DEPENDS ${man_files})
install(FILES ${man_files} DESTINATION share/man/man1)
