# A route played by the bot from a fresh save folder, headless, with --record; it must end where
# it should. Then the recording replayed with --replay: the two runs must reach the same
# milestones at the same moments and end in the same state.
#   cmake -DNIGHTWARD=<app> -DROUTE=<name> -DWORK=<folder> [-DASSETS=<folder>] [-DSAVE_FROM=<route>]
#         [-DEND_STATE=<regex>] [-DREFUSED=<regex>] -P PlayRoute.cmake
# ASSETS is another assets folder for both runs (where a route's scene lives outside assets/).
# SAVE_FROM is a route played first, whose save both runs start from (a route resuming a
# checkpoint needs the save that checkpoint made).
# END_STATE is what the run's end state line must match; no milestone may match REFUSED.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(extra "")
if(ASSETS)
    set(extra --assets "${ASSETS}")
endif()
if(SAVE_FROM)
    set(ENV{XDG_CONFIG_HOME} "${WORK}/save-config")
    execute_process(COMMAND "${NIGHTWARD}" --headless --autoplay ${SAVE_FROM} --data-dir "${WORK}/save" ${extra}
        RESULT_VARIABLE save_status OUTPUT_VARIABLE save_output ERROR_VARIABLE save_log)
    if(NOT save_status EQUAL 0)
        message(FATAL_ERROR "the route '${SAVE_FROM}' that makes the save did not end where it should (${save_status}):\n${save_output}${save_log}")
    endif()
    foreach(run played replayed)
        file(COPY "${WORK}/save/" DESTINATION "${WORK}/${run}")
    endforeach()
endif()
# Each run starts with no preferences of its own (a language chosen in an earlier run would
# change what the run reads).
set(ENV{XDG_CONFIG_HOME} "${WORK}/played-config")
execute_process(COMMAND "${NIGHTWARD}" --headless --autoplay ${ROUTE} --record "${WORK}/run.txt" --data-dir "${WORK}/played" ${extra}
    RESULT_VARIABLE played_status OUTPUT_VARIABLE played ERROR_VARIABLE played_log)
if(NOT played_status EQUAL 0)
    message(FATAL_ERROR "the route '${ROUTE}' did not end where it should (${played_status}):\n${played}${played_log}")
endif()
set(ENV{XDG_CONFIG_HOME} "${WORK}/replayed-config")
execute_process(COMMAND "${NIGHTWARD}" --headless --replay "${WORK}/run.txt" --data-dir "${WORK}/replayed" ${extra}
    RESULT_VARIABLE replayed_status OUTPUT_VARIABLE replayed ERROR_VARIABLE replayed_log)
if(NOT replayed_status EQUAL 0)
    message(FATAL_ERROR "the replay failed (${replayed_status}):\n${replayed}${replayed_log}")
endif()
foreach(run played replayed)
    string(REGEX MATCHALL "(milestone|nightward: end state)[^\n]*" ${run}_lines "${${run}}")
endforeach()
if(NOT played_lines STREQUAL replayed_lines)
    message(FATAL_ERROR "the replay went another way.\nplayed:\n${played}\nreplayed:\n${replayed}")
endif()
if(END_STATE AND NOT played MATCHES "nightward: end state: [^\n]*${END_STATE}(\n|$)")
    message(FATAL_ERROR "the route '${ROUTE}' ended in another state than '${END_STATE}':\n${played}")
endif()
if(REFUSED AND played MATCHES "milestone [^\n]*${REFUSED}")
    message(FATAL_ERROR "the route '${ROUTE}' reached a milestone it must not ('${REFUSED}'):\n${played}")
endif()
list(LENGTH played_lines count)
message(STATUS "${played}the replay matched the run: ${count} lines")
