include(GoogleTest)
find_package(GTest REQUIRED)

# stubcraft_add_test(<name> SOURCES <files...> LIBRARIES <targets...>)
# One GoogleTest executable, run with a Qt application object (tests/support/main.cpp)
# on the offscreen platform so it passes without a display.
function(stubcraft_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE stubcraft_test_support ${ARG_LIBRARIES})
    stubcraft_track_sources(${name})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "STUBCRAFT_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()

# stubcraft_add_test_dir(<name> <dir> LIBRARIES <targets...> [EXCLUDE <subfolders...>]): every
# *.cpp under <dir>, except under the subfolders named, whose tests are programs of their own.
function(stubcraft_add_test_dir name dir)
    cmake_parse_arguments(ARG "" "" "LIBRARIES;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    foreach(folder ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "^${dir}/${folder}/")
    endforeach()
    if(sources)
        stubcraft_add_test(${name} SOURCES ${sources} LIBRARIES ${ARG_LIBRARIES})
    endif()
endfunction()
