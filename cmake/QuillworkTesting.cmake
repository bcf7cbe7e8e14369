# quillwork_add_test(<name> SOURCES <name>.cpp <files...> LIBS <targets...> [SESSION] [TIMEOUT <seconds>])
#
# A test is named after its file: tst_<what it tests>.cpp is the CTest test tst_<what it tests>.
# One QtTest executable per class or road. Plain tests run on the offscreen platform and need nothing else;
# SESSION tests need the headless desktop that scripts/test.sh starts (X11, window manager, tray host, D-Bus
# session with the accessibility bus) and run one at a time, since they share the display, the keyboard grabs
# and the focus.
#
# Plain tests of the core and the vector library (those that reach neither the widgets nor the Linux back-ends) and
# every plain test of the memory also carry the label "leak-checked": scripts/leak-check.sh runs them again built
# with AddressSanitizer and leak detection.

# Sets `result` to TRUE when `target` depends on one of the targets after it, through its link libraries or its
# added dependencies, directly or not.
function(quillwork_depends_on result target)
    set(seen "")
    set(pending ${target})
    set(found FALSE)
    while(pending)
        list(POP_FRONT pending current)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" current "${current}")
        if(NOT TARGET ${current} OR current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        if(current IN_LIST ARGN)
            set(found TRUE)
            break()
        endif()
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES MANUALLY_ADDED_DEPENDENCIES)
            get_target_property(more ${current} ${property})
            if(more)
                list(APPEND pending ${more})
            endif()
        endforeach()
    endwhile()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

# Runs at the end of the test's folder, once its links and dependencies are all known.
function(quillwork_label_plain_test name)
    set(labels unit)
    quillwork_depends_on(desktop ${name} quillwork_ui quillwork_platform)
    if(NOT desktop OR CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests/memory$")
        list(APPEND labels leak-checked)
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
endfunction()

function(quillwork_add_test name)
    cmake_parse_arguments(ARG "SESSION" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT name MATCHES "^tst_" OR NOT "${name}.cpp" IN_LIST ARG_SOURCES)
        message(FATAL_ERROR "quillwork_add_test(${name}): a test is tst_<what>, built from tst_<what>.cpp")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    quillwork_warnings(${name})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    if(ARG_SESSION)
        set_tests_properties(${name} PROPERTIES LABELS session RUN_SERIAL TRUE)
    else()
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
        # A deferred call reads its arguments when it runs: the name goes in as written now.
        cmake_language(EVAL CODE "cmake_language(DEFER CALL quillwork_label_plain_test [[${name}]])")
    endif()
endfunction()
