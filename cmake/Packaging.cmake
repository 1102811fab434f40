# The Debian package of the game, made by `cpack -G DEB` in a build tree. The layout follows
# Debian's for games: the program in /usr/games, its data in /usr/share/games/nightward.
set(NIGHTWARD_INSTALL_PROGRAM_DIR "games")
set(NIGHTWARD_INSTALL_DATA_DIR "share/games/nightward")
set(NIGHTWARD_INSTALL_DOC_DIR "share/doc/nightward")
# The same place seen from the program, which is how the installed game finds its data.
file(RELATIVE_PATH NIGHTWARD_DATA_FROM_PROGRAM "/prefix/${NIGHTWARD_INSTALL_PROGRAM_DIR}" "/prefix/${NIGHTWARD_INSTALL_DATA_DIR}")
# What the packaging steps write: the compressed changelog, the metainfo, the icons, the screenshots.
set(NIGHTWARD_PACKAGING_DIR "${CMAKE_BINARY_DIR}/packaging")

# The release is written once, in packaging/changelog (Debian's format): its newest entry gives
# the version (which must be the project's), the date of the release and of every file in the
# package, and the maintainer.
set(nightward_changelog "${PROJECT_SOURCE_DIR}/packaging/changelog")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${nightward_changelog}")
find_program(NIGHTWARD_PARSECHANGELOG dpkg-parsechangelog REQUIRED)
function(nightward_changelog_field field out)
    execute_process(COMMAND "${NIGHTWARD_PARSECHANGELOG}" -l "${nightward_changelog}" -S ${field}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
nightward_changelog_field(Version NIGHTWARD_RELEASE_VERSION)
nightward_changelog_field(Timestamp NIGHTWARD_RELEASE_EPOCH)
nightward_changelog_field(Maintainer NIGHTWARD_MAINTAINER)
if(NOT NIGHTWARD_RELEASE_VERSION STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/changelog's newest entry is ${NIGHTWARD_RELEASE_VERSION}, the project is "
        "${PROJECT_VERSION}: a release gets its entry in the changelog")
endif()
# The newest entry's items ("  * " lines, and the lines that go on from them), as the metainfo's
# release notes; dpkg-parsechangelog prints the entry's heading first and "." for blank lines.
nightward_changelog_field(Changes changes)
string(REPLACE "&" "&amp;" changes "${changes}")
string(REPLACE "<" "&lt;" changes "${changes}")
string(REPLACE ">" "&gt;" changes "${changes}")
# A semicolon would split CMake's lists: it stands aside as a tag no text can hold after the
# escaping above, and comes back at the end.
string(REPLACE ";" "<semicolon>" changes "${changes}")
string(REPLACE "\n" ";" lines "${changes}")
set(items)
set(item "")
foreach(line IN LISTS lines)
    if(line MATCHES "^  \\* (.*)")
        if(NOT item STREQUAL "")
            list(APPEND items "${item}")
        endif()
        set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^    +(.*)" AND NOT item STREQUAL "")
        string(APPEND item " ${CMAKE_MATCH_1}")
    endif()
endforeach()
if(NOT item STREQUAL "")
    list(APPEND items "${item}")
endif()
list(TRANSFORM items PREPEND "          <li>")
list(TRANSFORM items APPEND "</li>")
list(JOIN items "\n" NIGHTWARD_RELEASE_NOTES)
string(REPLACE "<semicolon>" ";" NIGHTWARD_RELEASE_NOTES "${NIGHTWARD_RELEASE_NOTES}")
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${NIGHTWARD_RELEASE_EPOCH}")
string(TIMESTAMP NIGHTWARD_RELEASE_DATE "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")

# The screenshots of the software centre's page: taken by the build from the game itself, as a
# player sees it at that moment, and published with the release under the metainfo's addresses.
#   name|caption|the game's arguments, separated by commas; all at the size below
set(NIGHTWARD_SCREENSHOT_SIZE 1280x720)
set(NIGHTWARD_SCREENSHOTS
    "menu|The main menu|--at-frame,150"
    "ward|The ward where the night begins|--scene,hospital,--at-frame,120")
set(NIGHTWARD_SCREENSHOT_ADDRESS "https://nightward.com/screenshots/${PROJECT_VERSION}")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "nightward")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person horror game in an abandoned hospital")
# The long description under the summary (cpack puts the summary first).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Wake in an abandoned hospital of four floors at night, read what was left
behind, find the key and the padlock's code, open the way out and stay away
from what walks the corridors.

Three checkpoints keep the progress. The game speaks English and Russian and
plays with keyboard and mouse, a game controller, or phone-style touch.")
set(CPACK_PACKAGE_CONTACT "${NIGHTWARD_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://nightward.com/")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The build keeps its debug information; the package does not need it (59 MB against 5).
set(CPACK_STRIP_FILES ON)
# Every folder and file as Debian wants them (755 and 644), whatever the builder's umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/CPackModes.cmake")
# The libraries the program links come from dpkg-shlibdeps (linked as needed, so only those it
# calls). What it does not link, it names: the font, opened by path, and the GL of the window,
# which SDL opens at run time (libGL for GLX on X11, libEGL on Wayland and without a display).
# Recommended: Mesa's drivers (with them GL runs even without a graphics driver, in software)
# and xdg-open, through which the menu opens the game's page.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1 | libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, xdg-utils")
# cpack reads this when it runs: every file in the package gets the release's date, so two
# packages of one commit are the same byte for byte.
set(CPACK_PROJECT_CONFIG_FILE "${NIGHTWARD_PACKAGING_DIR}/CPackProject.cmake")
file(WRITE "${CPACK_PROJECT_CONFIG_FILE}" "set(ENV{SOURCE_DATE_EPOCH} \"${NIGHTWARD_RELEASE_EPOCH}\")\n")
include(CPack)
