# quillwork_add_continuation_guard(<sample target>)
#
# Adds the CTest tests that keep Qt's own continuations out of the build: no_bare_continuation_in_build checks the
# object files of every program, library, test and benchmark the build makes; bare_continuation_guard_finds_then
# checks that the guard fails, naming the file, on <sample target>, an object library built for it alone. Called at
# the end of the top-level folder, once every target is known.

# Sets `result` to the targets made by `directory` and the folders below it.
function(quillwork_collect_targets result directory)
    get_property(found DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(folders DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(folder ${folders})
        quillwork_collect_targets(below ${folder})
        list(APPEND found ${below})
    endforeach()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

function(quillwork_add_continuation_guard sample)
    quillwork_collect_targets(targets ${PROJECT_SOURCE_DIR})
    set(objects "")
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
        if(target STREQUAL sample OR excluded OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        string(APPEND objects "$<JOIN:$<TARGET_OBJECTS:${target}>,\n>\n")
    endforeach()
    set(guard ${PROJECT_SOURCE_DIR}/tests/vectorvault/no_bare_continuations.sh)
    set(listed ${CMAKE_BINARY_DIR}/continuation-guard)
    file(GENERATE OUTPUT ${listed}/build-objects.txt CONTENT "${objects}")
    file(GENERATE OUTPUT ${listed}/sample-objects.txt CONTENT "$<JOIN:$<TARGET_OBJECTS:${sample}>,\n>\n")

    add_test(NAME no_bare_continuation_in_build COMMAND ${guard} ${listed}/build-objects.txt)
    # Passes only when the guard fails and names the sample's object.
    add_test(NAME bare_continuation_guard_finds_then
             COMMAND bash -c "out=$(\"$0\" \"$1\" 2>&1); status=$?; printf '%s\\n' \"$out\"; [ $status -eq 1 ] && [[ $out == *bare_continuation_sample* ]]"
                     ${guard} ${listed}/sample-objects.txt)
    set_tests_properties(no_bare_continuation_in_build bare_continuation_guard_finds_then PROPERTIES LABELS unit)
endfunction()
