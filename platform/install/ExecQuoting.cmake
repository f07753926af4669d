# How desktop entries, systemd units and manual pages name installed files,
# for the files the install writes; desktop entries follow the same rules as
# platform/install/DesktopExec.cpp.

# pistevo_desktop_quoted(OUT ARGUMENT): ARGUMENT as an Exec value holds it:
# in double quotes where it holds a character the key reserves, `%` doubled,
# and escaped as a string value.
function(pistevo_desktop_quoted out argument)
  set(value "${argument}")
  if(value STREQUAL "" OR value MATCHES "[ \t\n\"'\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" value "${value}")
    set(value "\"${value}\"")
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  string(REPLACE "\r" "\\r" value "${value}")
  string(REPLACE "%" "%%" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# pistevo_desktop_exec(OUT BINDIR PROGRAM): the program's bare name where
# BINDIR is one that every session's PATH holds, else its path. The install
# cannot know the PATH of the sessions that will start it (root's, or a
# packager's, is not theirs): what a desktop always searches is the system's
# own bin directories.
function(pistevo_desktop_exec out bindir program)
  if(bindir MATCHES "^(/usr|/usr/local)?/bin/*$")
    pistevo_desktop_quoted(value "${program}")
  else()
    pistevo_desktop_quoted(value "${bindir}/${program}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# pistevo_unit_quoted(OUT ARGUMENT): ARGUMENT as one word of a systemd unit's
# command line: in double quotes with C escapes where it holds a blank, a
# quote or a backslash, with `%` (a specifier) and `$` (a variable) doubled.
function(pistevo_unit_quoted out argument)
  set(value "${argument}")
  if(value STREQUAL "" OR value MATCHES "[ \t\n\"'\\;]")
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\t" "\\t" value "${value}")
    set(value "\"${value}\"")
  endif()
  string(REPLACE "%" "%%" value "${value}")
  string(REPLACE "$" "$$" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# pistevo_roff_quoted(OUT TEXT): TEXT as a manual page shows it inside a
# double-quoted argument: backslashes, minus signs and quotes escaped, so that
# a path reads and copies as it is, and a place to break the line after each
# slash, so that a long prefix still fits the page.
function(pistevo_roff_quoted out text)
  set(value "${text}")
  string(REPLACE "\\" "\\e" value "${value}")
  string(REPLACE "-" "\\-" value "${value}")
  string(REPLACE "\"" "\\(dq" value "${value}")
  string(REPLACE "/" "/\\:" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
