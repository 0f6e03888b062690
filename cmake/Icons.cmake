# The program's icon at every size the desktops ask for, made at build time
# from its one SVG source with Debian's rsvg-convert (and icotool for the
# Windows .ico). TARVOSS_ICON_DIR/<size>/tarvoss.png and TARVOSS_ICON_DIR/tarvoss.ico.
find_program(TARVOSS_RSVG_CONVERT rsvg-convert REQUIRED)
set(TARVOSS_ICON_SOURCE ${PROJECT_SOURCE_DIR}/packaging/tarvoss.svg)
set(TARVOSS_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
set(TARVOSS_ICON_SIZES 16 22 24 32 48 64 128 256)

set(icon_files)
foreach(size ${TARVOSS_ICON_SIZES})
    set(png ${TARVOSS_ICON_DIR}/${size}/tarvoss.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${TARVOSS_ICON_DIR}/${size}
        COMMAND ${TARVOSS_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${TARVOSS_ICON_SOURCE}
        DEPENDS ${TARVOSS_ICON_SOURCE}
        VERBATIM)
    list(APPEND icon_files ${png})
endforeach()

if(WIN32)
    find_program(TARVOSS_ICOTOOL icotool REQUIRED)
    # Explorer and Alt+Tab pick from these; 256 px goes in as PNG, as Windows keeps it.
    set(TARVOSS_ICO ${TARVOSS_ICON_DIR}/tarvoss.ico)
    add_custom_command(OUTPUT ${TARVOSS_ICO}
        COMMAND ${TARVOSS_ICOTOOL} --create --output=${TARVOSS_ICO}
            ${TARVOSS_ICON_DIR}/16/tarvoss.png ${TARVOSS_ICON_DIR}/24/tarvoss.png
            ${TARVOSS_ICON_DIR}/32/tarvoss.png ${TARVOSS_ICON_DIR}/48/tarvoss.png
            --raw=${TARVOSS_ICON_DIR}/256/tarvoss.png
        DEPENDS ${icon_files}
        VERBATIM)
    list(APPEND icon_files ${TARVOSS_ICO})
endif()
add_custom_target(tarvoss_icons ALL DEPENDS ${icon_files})
