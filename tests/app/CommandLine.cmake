# The game's command line as a player meets it: each case runs the program and checks its exit
# status and what it printed. A mistake is one line that names it and points at --help; no window
# is an error, never a silent run without one.
#   cmake -DNIGHTWARD=program -DWORK=folder -P CommandLine.cmake
# Each case: arguments (commas between them) | exit status | a pattern the output must match |
# the most lines it may print. A semicolon would split the list: the patterns write it as
# <semicolon>.
set(cases
    "--wat|2|^nightward: unknown option '--wat'<semicolon> try --help\n$|1"
    "--frames=ten|2|^nightward: --frames takes a whole number from 0, not 'ten'<semicolon> try --help\n$|1"
    "--lang,de|2|^nightward: --lang takes en or ru, not 'de'<semicolon> try --help\n$|1"
    "--headless=yes|2|^nightward: --headless takes no value, not 'yes'<semicolon> try --help\n$|1"
    "--record|2|^nightward: --record needs a value \\(FILE\\)<semicolon> try --help\n$|1"
    "--headless,--frames=3,--scene=main-menu|0|nightward: 3 frames, .* scene 'main-menu'|0"
    "--headless,--seconds,0.5,--scene,main-menu|0|frames, 0\\.5[0-9] s of game time, scene 'main-menu'|0"
    "--help|0|--frames N  +stop after N frames\n.*--autoplay \\[ROUTE\\]|0"
    # SDL's dummy video driver has no OpenGL: the one line says so and the run stops there.
    "--frames=3,--scene=main-menu|1|error: nightward: no window could be opened: cannot create the window .*<semicolon> --headless runs without a window\\)\n$|1"
)
set(ENV{SDL_VIDEODRIVER} dummy)
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
set(ENV{XDG_STATE_HOME} "${WORK}/state")
set(ENV{XDG_CONFIG_HOME} "${WORK}/config")
set(failures 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 arguments)
    list(GET fields 1 expected_status)
    list(GET fields 2 pattern)
    list(GET fields 3 most_lines)
    string(REPLACE "<semicolon>" ";" pattern "${pattern}")
    string(REPLACE "," ";" arguments "${arguments}")
    execute_process(COMMAND "${NIGHTWARD}" --data-dir=${WORK}/data ${arguments}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(printed "${err}${out}")
    string(REGEX MATCHALL "\n" newlines "${printed}")
    list(LENGTH newlines lines)
    set(wrong "")
    if(NOT status STREQUAL expected_status)
        string(APPEND wrong " exit status ${status}, not ${expected_status};")
    endif()
    if(NOT printed MATCHES "${pattern}")
        string(APPEND wrong " the output does not match '${pattern}';")
    endif()
    if(most_lines GREATER 0 AND lines GREATER most_lines)
        string(APPEND wrong " ${lines} lines, not at most ${most_lines};")
    endif()
    if(wrong)
        message("nightward ${arguments}:${wrong}\n${printed}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} command lines went wrong")
endif()
