# Flags every target of ours is built with, the ones a Debian packager would otherwise have to add.

# Hardening as dpkg-buildflags gives it with hardening=+all: stack protector, fortified libc
# calls, position-independent executables, and the relocations made read-only and bound at
# start (relro, now).
# None of it applies to WebAssembly, which has no native stack, ELF relocations or libc
# fortification to harden: the browser's sandbox keeps the page's memory apart.
if(NOT EMSCRIPTEN)
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
    # Fortified calls need the optimiser, and the sanitizers check the same calls themselves (their
    # interceptors and the fortified wrappers would each want the call).
    if(NOT NIGHTWARD_SANITIZE AND NOT NIGHTWARD_FUZZ)
        add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    endif()
    add_link_options(LINKER:-z,relro LINKER:-z,now LINKER:--as-needed)
endif()

# No path of the build machine in what we build: __FILE__ and the debug information name files
# from the source tree's top (or the build tree's), as dpkg-buildflags does, so the program is the
# same byte for byte whichever folder it was built in. (The later map wins where both match.)
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
