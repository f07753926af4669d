# cmake -P ServiceSlotListTest.cmake -DHEADER=... -DWORK=... -DC_COMPILER=... -DCXX_COMPILER=...
#
# The service ABI's list of slots holds the table together: each case below
# breaks the list or a table filled from it, the way an edit could, and the
# build must stop with a message that names the slot. The same sources
# unbroken must compile, as C and as C++, so that a failure is the case's own.

foreach(variable HEADER WORK C_COMPILER CXX_COMPILER)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()
file(READ "${HEADER}" header)

# A C service filled by expanding the list with its own macros, as the header
# shows a C service doing.
set(c_service [[
#include "service_abi.h"
static uint32_t MyServiceStart(void) { return 0; }
static uint32_t MyServiceStop(void) { return 0; }
static uint32_t MyServiceConnect(ConnectContext* c) { (void)c; return 0; }
static uint32_t MyServiceDisconnect(int32_t c) { (void)c; return 0; }
static uint32_t MyServiceCloseDevice(int32_t d) { (void)d; return 0; }
static uint32_t MyServiceSendBitmap(int32_t d, const DeviceBitmap* b, uint32_t p) { (void)d; (void)b; (void)p; return 0; }
static uint32_t MyServiceSetDeviceFlag(int32_t d, int32_t f) { (void)d; (void)f; return 0; }
static uint32_t MyServiceOpenDevice(OpenContext* c) { (void)c; return 0; }
#define MY_SLOT(number, name, parameters) My##name,
#define MY_UNUSED(number) NULL,
const ServiceFunctionTable table = {LCD_SERVICE_SLOTS(MY_SLOT, MY_UNUSED)};
]])

# A C++ service of version 6 filled by ServiceTableV6Of.
set(cpp_service [[
#include "service_abi.h"
struct Slots {
    static uint32_t ServiceStart() { return 0; }
    static uint32_t ServiceStop() { return 0; }
    static uint32_t ServiceConnect(ConnectContext*) { return 0; }
    static uint32_t ServiceDisconnect(int32_t) { return 0; }
    static uint32_t ServiceCloseDevice(int32_t) { return 0; }
    static uint32_t ServiceSendBitmap(int32_t, const DeviceBitmap*, uint32_t) { return 0; }
    static uint32_t ServiceSetDeviceFlag(int32_t, int32_t) { return 0; }
    static uint32_t ServiceOpenDevice(OpenContext*) { return 0; }
    static uint32_t ServiceSendBitmapArea(int32_t, const DeviceBitmap*, uint32_t, const ServiceRect*, uint32_t)
    {
        return 0;
    }
};
constexpr ServiceFunctionTableV6 table = ServiceTableV6Of<Slots>();
static_assert(table.base.ServiceSendBitmap == &Slots::ServiceSendBitmap, "slot 13 filled");
static_assert(table.base.slot14 == nullptr, "an unused slot stays null");
static_assert(table.ServiceSendBitmapArea == &Slots::ServiceSendBitmapArea, "slot 27 filled");
]])

# Compiles `source` as `language` against `header_text`; returns in `status`
# the compiler's exit status and in `output` what it printed.
function(compile name language header_text source)
  set(dir "${WORK}/${name}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${dir}/service_abi.h" "${header_text}")
  if(language STREQUAL "C")
    set(compiler "${C_COMPILER}")
    set(file "${dir}/service.c")
    set(options -x c -std=c11)
  else()
    set(compiler "${CXX_COMPILER}")
    set(file "${dir}/service.cpp")
    set(options -x c++ -std=c++20)
  endif()
  file(WRITE "${file}" "${source}")
  execute_process(COMMAND "${compiler}" ${options} -Wall -Wextra -Werror -fsyntax-only -I "${dir}" "${file}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status "${result}" PARENT_SCOPE)
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_compiles name language header_text source)
  compile(${name} ${language} "${header_text}" "${source}")
  if(NOT status EQUAL 0)
    message(SEND_ERROR "${name}: does not compile, but must:\n${output}")
  endif()
endfunction()

# The case must not compile, and the compiler must name `names` (a regular
# expression) in its messages.
function(expect_refused name language header_text source names)
  compile(${name} ${language} "${header_text}" "${source}")
  if(status EQUAL 0)
    message(SEND_ERROR "${name}: compiles, but must not")
  elseif(NOT output MATCHES "${names}")
    message(SEND_ERROR "${name}: refused without naming ${names}:\n${output}")
  endif()
endfunction()

# `text` with `from` replaced by `to`, which must occur in it.
function(broken out text from to)
  string(FIND "${text}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the case's text is not there any more: ${from}")
  endif()
  string(REPLACE "${from}" "${to}" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

expect_compiles(c_service C "${header}" "${c_service}")
expect_compiles(cpp_service CXX "${header}" "${cpp_service}")

# An entry numbered for another place.
broken(renumbered "${header}" "SLOT(13, ServiceSendBitmap," "SLOT(14, ServiceSendBitmap,")
expect_refused(renumbered_c C "${renumbered}" "${c_service}" "slot 14 is ServiceSendBitmap")
expect_refused(renumbered_cpp CXX "${renumbered}" "${cpp_service}" "slot 14 is ServiceSendBitmap")

# An unused slot left out: every slot after it moves up one place.
broken(left_out "${header}" "UNUSED(12)" "")
expect_refused(left_out C "${left_out}" "${c_service}" "slot 13 is ServiceSendBitmap")

# An entry moved behind the next ones.
broken(moved "${header}" "SLOT(6, ServiceDisconnect, (int32_t connection))" "")
broken(moved "${moved}" "UNUSED(7) UNUSED(8) UNUSED(9) UNUSED(10)"
  "UNUSED(7) UNUSED(8) UNUSED(9) UNUSED(10) SLOT(6, ServiceDisconnect, (int32_t connection))")
expect_refused(moved C "${moved}" "${c_service}" "slot 6 is ServiceDisconnect")

# Version 6's slot numbered past its place.
broken(v6_renumbered "${header}" "SLOT(27, ServiceSendBitmapArea," "SLOT(28, ServiceSendBitmapArea,")
expect_refused(v6_renumbered CXX "${v6_renumbered}" "${cpp_service}" "slot 28 is ServiceSendBitmapArea")

# A C++ service without one of the functions, and one with a slot's function
# of another signature.
broken(missing "${cpp_service}" "static uint32_t ServiceSetDeviceFlag(int32_t, int32_t) { return 0; }" "")
expect_refused(missing_function CXX "${header}" "${missing}" "ServiceSetDeviceFlag")
broken(mistyped "${cpp_service}" "ServiceOpenDevice(OpenContext*)" "ServiceOpenDevice(ConnectContext*)")
expect_refused(mistyped_function CXX "${header}" "${mistyped}" "OpenContext|ConnectContext")
