# Writes the C++ source of a resource table: run by pistevo_embed_resources with
# MANIFEST, OUTPUT and FUNCTION set. A malformed line or a missing file stops the
# build with the line in the message.
get_filename_component(folder "${MANIFEST}" DIRECTORY)
file(STRINGS "${MANIFEST}" lines)

set(arrays "")
set(entries "")
set(count 0)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([^ \t]+)[ \t]+([0-9]+)[ \t]+(.+)$")
    message(FATAL_ERROR "${MANIFEST}: not \"TYPE ID FILE\": ${line}")
  endif()
  set(type "${CMAKE_MATCH_1}")
  set(id "${CMAKE_MATCH_2}")
  set(path "${folder}/${CMAKE_MATCH_3}")
  if(id GREATER 65535 OR id EQUAL 0)
    message(FATAL_ERROR "${MANIFEST}: resource ids run from 1 to 65535: ${line}")
  endif()
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${MANIFEST}: no such file: ${path}")
  endif()

  if(type STREQUAL "ICON")
    set(type_fields "14, nullptr")
  elseif(type STREQUAL "MENU")
    set(type_fields "4, nullptr")
  elseif(type STREQUAL "DIALOG")
    set(type_fields "5, nullptr")
  elseif(type MATCHES "^[0-9]+$")
    set(type_fields "${type}, nullptr")
  else()
    set(type_fields "0, u\"${type}\"")
  endif()

  file(READ "${path}" hex HEX)
  if(hex STREQUAL "")
    string(APPEND entries "    {${type_fields}, ${id}, nullptr, 0},\n")
  else()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # Lines of 32 bytes keep the generated file readable in a diff or a debugger.
    string(REGEX REPLACE "((0x..,){32})" "\\1\n    " bytes "${bytes}")
    string(APPEND arrays "// ${line}\nconst uint8_t data${count}[] = {\n    ${bytes}\n};\n\n")
    string(APPEND entries "    {${type_fields}, ${id}, data${count}, sizeof data${count}},\n")
  endif()
  math(EXPR count "${count} + 1")
endforeach()

if(count EQUAL 0)
  set(table "const resources::ResourceEntry* const entries = nullptr;\n")
  set(size "0")
else()
  set(table "const resources::ResourceEntry entries[] = {\n${entries}};\n")
  set(size "sizeof entries / sizeof entries[0]")
endif()

file(WRITE "${OUTPUT}.new"
"// Generated from ${MANIFEST} by GenerateResourceTable.cmake; do not edit.\n\n"
"#include \"platform/resources/ResourceModule.h\"\n\n"
"#include <cstdint>\n\n"
"namespace {\n\n"
"${arrays}"
"${table}\n"
"const resources::ResourceModule module{resources::ResourceModule::liveTag, entries, ${size}};\n\n"
"}  // namespace\n\n"
"HINSTANCE ${FUNCTION}() { return module.Handle(); }\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
