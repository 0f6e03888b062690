# tarvoss_<version>-1_amd64.deb on Linux, Tarvoss-<version>-win32.zip for
# Windows, both by CPack from the install rules.
set(CPACK_PACKAGE_NAME tarvoss)
set(CPACK_PACKAGE_VENDOR "The Tarvoss developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Intel HEX to flat binary image converter")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME Tarvoss-${PROJECT_VERSION}-win32)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
    # Read on Windows, in Notepad too: CR LF. The users' README, not the developers'.
    foreach(text README LICENSE)
        set(source ${PROJECT_SOURCE_DIR}/LICENSE)
        if(text STREQUAL "README")
            set(source ${PROJECT_SOURCE_DIR}/packaging/README-windows.txt)
        endif()
        file(READ ${source} content)
        string(REPLACE "\r\n" "\n" content "${content}")
        string(REPLACE "\n" "\r\n" content "${content}")
        file(WRITE ${PROJECT_BINARY_DIR}/package-texts/${text}.txt "${content}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    endforeach()
    install(FILES ${PROJECT_BINARY_DIR}/package-texts/README.txt ${PROJECT_BINARY_DIR}/package-texts/LICENSE.txt
        DESTINATION .)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARVOSS_MAINTAINER}")
    # The messages are Chinese: without a CJK font they are boxes.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tarvoss.org/")
    set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
    # The summary comes from CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the long description.
    set(CPACK_PACKAGE_DESCRIPTION "Tarvoss turns an Intel HEX file into a flat binary image: offset equals
address and every gap holds 0xFF. The window converts a file picked in an
Open File dialog, and tarvoss-cli does the same from a shell. The earlier
image is kept under a backup name, and a failed or interrupted conversion
never leaves a partial image under the output's name.")

    # Debian's own documents: the licence in the machine-readable form, and a
    # changelog; the users' README, the news, and a file to try.
    set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarvoss)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/README ${PROJECT_SOURCE_DIR}/packaging/NEWS DESTINATION ${doc})
    install(FILES ${PROJECT_SOURCE_DIR}/samples/sample.hex DESTINATION ${doc}/examples)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/package-texts/copyright @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/package-texts/changelog.Debian @ONLY)
    find_program(TARVOSS_GZIP gzip REQUIRED)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/package-texts/changelog.Debian.gz
        COMMAND ${TARVOSS_GZIP} -9nkf ${PROJECT_BINARY_DIR}/package-texts/changelog.Debian
        DEPENDS ${PROJECT_BINARY_DIR}/package-texts/changelog.Debian
        VERBATIM)
    add_custom_target(tarvoss_package_texts ALL DEPENDS ${PROJECT_BINARY_DIR}/package-texts/changelog.Debian.gz)
    install(FILES ${PROJECT_BINARY_DIR}/package-texts/copyright ${PROJECT_BINARY_DIR}/package-texts/changelog.Debian.gz
        DESTINATION ${doc})

    # The icon in the hicolor theme: scalable, and every size drawn from it.
    install(FILES ${TARVOSS_ICON_SOURCE} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    foreach(size ${TARVOSS_ICON_SIZES})
        install(FILES ${TARVOSS_ICON_DIR}/${size}/tarvoss.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
endif()
include(CPack)
