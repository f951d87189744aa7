# Fails, naming the lines, when code in ui/ or app/ connects a signal with a bare connect instead
# of ConnectHandler or ForwardSignal (ui/common/Handlers.h), through which every handler runs
# inside RunHandler. Run as cmake -DROOT=<source folder> -P BareConnects.cmake.
file(GLOB_RECURSE sources "${ROOT}/ui/*.cpp" "${ROOT}/ui/*.h" "${ROOT}/app/*.cpp" "${ROOT}/app/*.h")
list(FILTER sources EXCLUDE REGEX "/ui/common/Handlers\\.h$")
set(found "")
foreach(source IN LISTS sources)
    # One list item per line; the code's own semicolons kept out of the list's way.
    file(READ "${source}" text)
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(line MATCHES "(^|[^A-Za-z_])connect\\(" AND NOT line MATCHES "^[ \t]*//")
            file(RELATIVE_PATH name "${ROOT}" "${source}")
            string(REPLACE "<semicolon>" ";" line "${line}")
            string(APPEND found "\n${name}:${number}: ${line}")
        endif()
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "A bare connect leaves its handler outside RunHandler; use ConnectHandler "
                        "or ForwardSignal (ui/common/Handlers.h):${found}")
endif()
