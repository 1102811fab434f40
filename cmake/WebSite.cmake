# The browser version: nightward.js and nightward.wasm, the data pack (the assets and the
# generated assets, as the game's resource roots see them) and the page, in one static folder.
set(NIGHTWARD_WEB_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "The folder the browser version is built into")

set(dejavu /usr/share/fonts/truetype/dejavu)
# Where the data pack puts the two roots in the page's memory.
set(packed_assets_dir /assets)
set(packed_generated_assets_dir /generated-assets)
add_executable(nightward main_web.cpp DesktopPlatform.cpp)
target_compile_definitions(nightward PRIVATE NIGHTWARD_PACKED_ASSETS_DIR="${packed_assets_dir}"
    NIGHTWARD_PACKED_GENERATED_ASSETS_DIR="${packed_generated_assets_dir}")
target_link_libraries(nightward PRIVATE nightward_app_parts SDL2::SDL2)
nightward_warnings(nightward)
set_target_properties(nightward PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${NIGHTWARD_WEB_SITE_DIR}")
target_link_options(nightward PRIVATE
    -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','IDBFS','addRunDependency','removeRunDependency']"
    "SHELL:--preload-file ${NIGHTWARD_ASSETS_DIR}@${packed_assets_dir}"
    "SHELL:--preload-file ${NIGHTWARD_GENERATED_ASSETS_DIR}@${packed_generated_assets_dir}"
    "SHELL:--exclude-file *GENERATED.md"
    # The text's fonts, where the desktop finds them (Debian's fonts-dejavu-core).
    "SHELL:--preload-file ${dejavu}/DejaVuSans.ttf@${dejavu}/DejaVuSans.ttf"
    "SHELL:--preload-file ${dejavu}/DejaVuSans-Bold.ttf@${dejavu}/DejaVuSans-Bold.ttf"
    # The sound's schedule in the browser (see the file).
    "SHELL:--post-js ${PROJECT_SOURCE_DIR}/packaging/web/openal.js")
# The pack is made at link time, so a changed asset links again.
file(GLOB_RECURSE packed_assets CONFIGURE_DEPENDS "${NIGHTWARD_ASSETS_DIR}/*" "${NIGHTWARD_GENERATED_ASSETS_DIR}/*")
set_property(TARGET nightward APPEND PROPERTY LINK_DEPENDS ${packed_assets} "${PROJECT_SOURCE_DIR}/packaging/web/openal.js")

# The desktop's icon, drawn by the desktop build's packaging step.
set(icon "${NIGHTWARD_NATIVE_BUILD_DIR}/packaging/icons/hicolor/256x256/apps/nightward.png")
set(page_files "${PROJECT_SOURCE_DIR}/packaging/web/index.html" "${PROJECT_SOURCE_DIR}/packaging/web/shell.js")
add_custom_command(OUTPUT "${NIGHTWARD_WEB_SITE_DIR}/index.html" "${NIGHTWARD_WEB_SITE_DIR}/shell.js"
                          "${NIGHTWARD_WEB_SITE_DIR}/icon.png"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${NIGHTWARD_WEB_SITE_DIR}"
    COMMAND ${CMAKE_COMMAND} -E copy ${page_files} "${NIGHTWARD_WEB_SITE_DIR}"
    COMMAND ${CMAKE_COMMAND} -E copy "${icon}" "${NIGHTWARD_WEB_SITE_DIR}/icon.png"
    DEPENDS ${page_files} "${icon}"
    COMMENT "Copying the page"
    VERBATIM)
add_custom_target(nightward_page ALL DEPENDS "${NIGHTWARD_WEB_SITE_DIR}/index.html")
