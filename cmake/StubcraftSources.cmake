# stubcraft_track_sources(<target>): with Ninja, AUTOMOC does not run again when a glob brings new
# files into a target, so an incremental build misses their moc output. When the target's set of
# files changed since the last configure, drop the autogen stamp so that autogen runs again.
function(stubcraft_track_sources target)
    get_target_property(sources ${target} SOURCES)
    list(SORT sources)
    string(JOIN "\n" content ${sources})
    set(listFile ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
    set(previous "")
    if(EXISTS ${listFile})
        file(READ ${listFile} previous)
    endif()
    if(NOT previous STREQUAL content)
        file(WRITE ${listFile} "${content}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    endif()
endfunction()
