# Per-layer include roots. A library's headers are reachable only from an include root of its
# own: a folder in the build tree holding a forwarding header for each header in the library's
# source list, under its path from the project's top ("store/Entry.h"), and nothing else. A target
# sees the roots of what it links, so an include of a layer it does not link (one above it) fails
# to compile instead of quietly reaching into the source tree.
function(trevalo_include_root target)
    set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.h$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                   OUTPUT_VARIABLE header)
        cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR}
                   OUTPUT_VARIABLE relative)
        file(CONFIGURE OUTPUT ${root}/${relative}
             CONTENT "#pragma once\n#include \"${header}\"\n" @ONLY)
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
