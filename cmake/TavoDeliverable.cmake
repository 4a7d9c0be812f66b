include(GoogleTest)

# Adds <dir> when it has a CMakeLists.txt, then every sub-folder below it that has one, in
# name order. New deliverables and their tests need no edit of a shared file, and no
# CMakeLists.txt calls add_subdirectory itself.
function(tavo_add_subdirectories dir)
    set(path ${CMAKE_SOURCE_DIR}/${dir})
    if(NOT IS_DIRECTORY ${path})
        return()
    endif()
    if(EXISTS ${path}/CMakeLists.txt)
        add_subdirectory(${path} ${CMAKE_BINARY_DIR}/${dir})
    endif()
    file(GLOB children CONFIGURE_DEPENDS RELATIVE ${path} ${path}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${path}/${child})
            tavo_add_subdirectories(${dir}/${child})
        endif()
    endforeach()
endfunction()

# tavo_deliverable(<name> TYPE SHARED|MODULE|PROGRAM|STATIC
#                  SOURCES <code...> [MAIN <sources of the program or library only...>]
#                  [LINKS <public links...>] [PRIVATE_LINKS <links...>]
#                  [EXPORT_MACRO <NAME_BUILD>])
#
# The code goes into the static library <name>_core, which the test executable links too;
# the deliverable <name> (shared library, Qt plug-in or program) is made from it. Headers of
# the folder are public to whoever links <name>_core.
function(tavo_deliverable name)
    cmake_parse_arguments(D "" "TYPE;EXPORT_MACRO" "SOURCES;MAIN;LINKS;PRIVATE_LINKS" ${ARGN})
    add_library(${name}_core STATIC ${D_SOURCES})
    target_include_directories(${name}_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name}_core PUBLIC ${D_LINKS} PRIVATE ${D_PRIVATE_LINKS})
    if(D_EXPORT_MACRO)
        target_compile_definitions(${name}_core PRIVATE ${D_EXPORT_MACRO})
    endif()

    if(D_TYPE STREQUAL "STATIC")
        return()
    elseif(D_TYPE STREQUAL "PROGRAM")
        add_executable(${name} ${D_MAIN})
        target_link_libraries(${name} PRIVATE ${name}_core)
    elseif(D_TYPE STREQUAL "SHARED" OR D_TYPE STREQUAL "MODULE")
        add_library(${name} ${D_TYPE} ${D_MAIN})
        # The whole archive goes in, so that every exported symbol is kept.
        target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_core>")
        target_link_libraries(${name} PUBLIC ${D_LINKS})
        target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
        if(D_EXPORT_MACRO)
            target_compile_definitions(${name} PRIVATE ${D_EXPORT_MACRO})
        endif()
        if(D_TYPE STREQUAL "MODULE")
            set_target_properties(${name} PROPERTIES PREFIX "lib")
        endif()
    else()
        message(FATAL_ERROR "tavo_deliverable(${name}): unknown TYPE '${D_TYPE}'")
    endif()
endfunction()

# tavo_test(<name> SOURCES <tests...> LINKS <targets...> [GUI] [OFFSCREEN] [LABEL <label>]
#           [ENVIRONMENT <VAR=value...>] [LOCK <resource>] [SERIAL] [TIMEOUT <seconds>])
#
# One GoogleTest executable. GUI gives it a main() that creates a QApplication (on the
# test display, or offscreen with OFFSCREEN); without GUI a QCoreApplication is made.
# The ENVIRONMENT is compiled into the executable and set by its main(), so running the
# program by hand behaves as under ctest. Tests are listed when ctest runs, so discovery sees
# the test environment. LOCK names a shared resource (tavo_x11_pointer: tests that use the
# test display, which GUI tests without OFFSCREEN take by default) that keeps tests from
# running at the same time. SERIAL runs each test alone: whole recordings that must keep up
# with real time on a machine of two cores. A sanitizer build multiplies every time-out by
# TAVO_TIMEOUT_FACTOR.
function(tavo_test name)
    cmake_parse_arguments(T "GUI;OFFSCREEN;SERIAL" "TIMEOUT;LABEL;LOCK" "SOURCES;LINKS;ENVIRONMENT" ${ARGN})
    set(env ${T_ENVIRONMENT})
    if(T_OFFSCREEN)
        list(APPEND env QT_QPA_PLATFORM=offscreen)
    endif()
    set(envSource ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cpp)
    set(entries "")
    foreach(entry IN LISTS env)
        string(APPEND entries "    \"${entry}\",\n")
    endforeach()
    file(CONFIGURE OUTPUT ${envSource} CONTENT
        "// Generated: the environment this test program sets for itself.\nextern const char *const tavoTestEnvironment[] = {\n${entries}    nullptr,\n};\n")

    add_executable(${name} ${T_SOURCES} ${envSource})
    if(T_GUI)
        target_link_libraries(${name} PRIVATE tavo_testmain_gui)
    else()
        target_link_libraries(${name} PRIVATE tavo_testmain)
    endif()
    target_link_libraries(${name} PRIVATE ${T_LINKS} GTest::gtest GTest::gmock)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set(discoveryTimeout 60)
    if(TAVO_SANITIZE)
        math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${TAVO_TIMEOUT_FACTOR}")
        math(EXPR discoveryTimeout "${discoveryTimeout} * ${TAVO_TIMEOUT_FACTOR}")
    endif()
    set(props TIMEOUT ${T_TIMEOUT})
    if(T_LABEL)
        list(APPEND props LABELS ${T_LABEL})
    endif()
    # Tests on the shared test display take its lock: a popup's keyboard grab, a window under
    # the pointer or a key held down by one test changes what another sees.
    if(NOT T_LOCK AND T_GUI AND NOT T_OFFSCREEN)
        set(T_LOCK tavo_x11_pointer)
    endif()
    if(T_LOCK)
        list(APPEND props RESOURCE_LOCK ${T_LOCK})
    endif()
    if(T_SERIAL)
        list(APPEND props RUN_SERIAL TRUE)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT ${discoveryTimeout}
        PROPERTIES ${props})
endfunction()

# Every target defined in <dir> and below it, into <out>.
function(tavo_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        tavo_targets_below(${sub} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every target of the tree that compiles sources (no custom or interface targets), into <out>.
function(tavo_compiled_targets out)
    tavo_targets_below(${CMAKE_SOURCE_DIR} targets)
    set(compiled "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            list(APPEND compiled ${target})
        endif()
    endforeach()
    set(${out} ${compiled} PARENT_SCOPE)
endfunction()

# Test programs, their helpers and the benchmarks are compiled with line tables only (-g1):
# enough for a failing test's backtrace, and a third less compile time than full debug
# information, which their template-heavy sources (GoogleTest, Qt) pay most for. The
# deliverables keep full debug information for their crash dumps. Called once, after the
# whole tree is defined.
function(tavo_light_debug_info_for_tests)
    if(NOT CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
        return()
    endif()
    tavo_compiled_targets(targets)
    foreach(target IN LISTS targets)
        get_target_property(dir ${target} SOURCE_DIR)
        if(dir MATCHES "^${CMAKE_SOURCE_DIR}/(tests|bench)(/|$)")
            # After the build type's -g, so this level wins.
            target_compile_options(${target} PRIVATE -g1)
        endif()
    endforeach()
endfunction()

# Unity builds: the targets of the folders in TAVO_UNITY_FOLDERS compile their sources in
# batches of TAVO_UNITY_BATCH, one compiler run per batch, so the Qt, standard and
# GoogleTest headers every source includes are parsed once per batch instead of once per
# source. A source that cannot share a batch (it includes X11's macros, say) sets the
# SKIP_UNITY_BUILD_INCLUSION property in its folder's CMakeLists.txt. -DTAVO_UNITY=OFF builds
# source by source, for finding which source a compile error belongs to.
option(TAVO_UNITY "Compile the sources of the unity folders in batches" ON)
set(TAVO_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")

function(tavo_unity_build)
    if(NOT TAVO_UNITY)
        return()
    endif()
    # By each target's folder: a listed folder need not have a CMakeLists.txt of its own
    # (tests/editor has only its sub-folders').
    tavo_compiled_targets(targets)
    foreach(target IN LISTS targets)
        get_target_property(dir ${target} SOURCE_DIR)
        foreach(folder IN LISTS TAVO_UNITY_FOLDERS)
            if(dir STREQUAL "${CMAKE_SOURCE_DIR}/${folder}" OR dir MATCHES "^${CMAKE_SOURCE_DIR}/${folder}/")
                set_target_properties(${target} PROPERTIES
                    UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${TAVO_UNITY_BATCH})
                # rcc's output defines the same static arrays in every file: one compile each.
                get_target_property(sources ${target} SOURCES)
                list(FILTER sources INCLUDE REGEX "/qrc_[^/]*\\.cpp$")
                if(sources)
                    set_source_files_properties(${sources} TARGET_DIRECTORY ${target}
                        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
                endif()
                break()
            endif()
        endforeach()
    endforeach()
endfunction()
