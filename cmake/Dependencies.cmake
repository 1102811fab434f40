# Every outside library comes from a Debian package (scripts/debian-packages.txt).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(OpenAL REQUIRED)
if(NIGHTWARD_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(NIGHTWARD_BUILD_BENCHMARKS)
    find_package(benchmark REQUIRED)
endif()

# Debian's BulletConfig.cmake points at files that are not installed; pkg-config is right.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
add_library(Nightward::Bullet ALIAS PkgConfig::BULLET)

pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
add_library(Nightward::Vorbis ALIAS PkgConfig::VORBISFILE)

pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
add_library(Nightward::Cairo ALIAS PkgConfig::CAIRO)

# stb: Debian's libstb already holds the implementations.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
add_library(Nightward::Stb ALIAS PkgConfig::STB)

# Recast and Detour ship neither a CMake config nor a pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(part Recast Detour DetourCrowd)
    find_library(${part}_LIBRARY ${part} REQUIRED)
    add_library(Nightward::${part} UNKNOWN IMPORTED)
    set_target_properties(Nightward::${part} PROPERTIES
        IMPORTED_LOCATION "${${part}_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}")
endforeach()
