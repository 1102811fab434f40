# The browser build's libraries: compiled by scripts/web.sh from Debian's source packages into
# NIGHTWARD_WEB_PREFIX, under the same target names the desktop build finds from Debian's
# packages. GL (WebGL 2) and OpenAL (Web Audio) are emscripten's own.
set(NIGHTWARD_WEB_PREFIX "${PROJECT_SOURCE_DIR}/build/web/deps/prefix" CACHE PATH
    "Where scripts/web.sh installed the browser build's libraries")
set(web_include "${NIGHTWARD_WEB_PREFIX}/include")
set(web_lib "${NIGHTWARD_WEB_PREFIX}/lib")
if(NOT EXISTS "${web_lib}/libSDL2.a")
    message(FATAL_ERROR "No browser libraries in ${NIGHTWARD_WEB_PREFIX}: scripts/web.sh builds them")
endif()

# nightward_web_library(TARGET INCLUDE-DIRS LIBRARY-FILES...)
function(nightward_web_library target includes)
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set(files)
    foreach(name ${ARGN})
        list(APPEND files "${web_lib}/lib${name}.a")
    endforeach()
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                               INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

find_package(Threads REQUIRED)
nightward_web_library(SDL2::SDL2 "${web_include};${web_include}/SDL2" SDL2)
nightward_web_library(SDL2_ttf::SDL2_ttf "${web_include}/SDL2" SDL2_ttf freetype)
nightward_web_library(nlohmann_json::nlohmann_json "${web_include}")
nightward_web_library(Nightward::Bullet "${web_include}/bullet" BulletCollision LinearMath)
nightward_web_library(Nightward::Vorbis "${web_include}" vorbisfile vorbis ogg)
nightward_web_library(Nightward::Stb "${web_include}/stb" stb)
foreach(part Recast Detour DetourCrowd)
    nightward_web_library(Nightward::${part} "${web_include}/recastnavigation" ${part})
endforeach()
add_library(OpenGL::OpenGL INTERFACE IMPORTED GLOBAL)
add_library(OpenAL::OpenAL INTERFACE IMPORTED GLOBAL)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")

# Standard headers emscripten's libc++ lacks (see each file).
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_LIST_DIR}/web-include")

# Bad data is refused through exceptions (the JSON reader's above all), so they must be caught;
# emscripten's default build would abort at the first throw.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
