# quillwork_add_test(<name> SOURCES <name>.cpp <files...> LIBS <targets...> [SESSION] [TIMEOUT <seconds>])
#
# A test is named after its file: tst_<what it tests>.cpp is the CTest test tst_<what it tests>.
# One QtTest executable per class or road. Plain tests run on the offscreen platform and need nothing else;
# SESSION tests need the headless desktop that scripts/test.sh starts (X11, window manager, tray host, D-Bus
# session with the accessibility bus) and run one at a time, since they share the display, the keyboard grabs
# and the focus.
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
        set_tests_properties(${name} PROPERTIES LABELS unit ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
endfunction()
