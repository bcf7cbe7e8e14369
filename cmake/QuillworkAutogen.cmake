# CMake 3.25 with Ninja re-runs moc for a target only when a file in its deps list changes, and that list holds the
# list files of the directory that defines the target, not those of the subdirectories that add its sources: a
# Q_OBJECT header added from app/ or services/ to an existing build tree is never moc'ed and the link fails.
# Listing the sources in a file that the defining directory includes (rewritten only when the list changes) fixes it.
# Call it in the directory that defines the targets, after the subdirectories have added their sources.
function(quillwork_autogen_follows_sources)
    set(listing "")
    foreach(target ${ARGN})
        get_target_property(sources ${target} SOURCES)
        string(APPEND listing "# ${target}: ${sources}\n")
    endforeach()
    set(listing_file ${CMAKE_CURRENT_BINARY_DIR}/autogen-sources.cmake)
    file(CONFIGURE OUTPUT ${listing_file} CONTENT "${listing}")
    include(${listing_file})
endfunction()
