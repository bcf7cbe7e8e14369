# Run by `cmake --install`: writes the launcher entry once the prefix, and so the program's path, is known. Needs
# QUILLWORK_APP_ID, QUILLWORK_PROGRAM (the installed program's path), QUILLWORK_ENTRY_TEMPLATE and QUILLWORK_ENTRY.
#
# The path is one quoted argument of Exec: inside double quotes a double quote, backtick, dollar sign or backslash
# takes a backslash, and a literal % is doubled since the launcher reads %-codes. TryExec names the path as it is.
# Both lines are string values, whose escapes a reader undoes first: every backslash is written twice, and a line
# break, tab or carriage return by its escape (LaunchAtLogin writes the autostart entry by the same rules).

function(quillwork_escaped_string_value out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\t" "\\t" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(quillwork_quoted_exec_argument out argument)
    string(REPLACE "\\" "\\\\" argument "${argument}")
    string(REPLACE "\"" "\\\"" argument "${argument}")
    string(REPLACE "`" "\\`" argument "${argument}")
    string(REPLACE "$" "\\$" argument "${argument}")
    string(REPLACE "%" "%%" argument "${argument}")
    quillwork_escaped_string_value(argument "\"${argument}\"")
    set(${out} "${argument}" PARENT_SCOPE)
endfunction()

quillwork_quoted_exec_argument(QUILLWORK_EXEC_PROGRAM "${QUILLWORK_PROGRAM}")
quillwork_escaped_string_value(QUILLWORK_TRY_EXEC_PROGRAM "${QUILLWORK_PROGRAM}")
configure_file("${QUILLWORK_ENTRY_TEMPLATE}" "${QUILLWORK_ENTRY}" @ONLY)
