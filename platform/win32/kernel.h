#pragma once
// Win32 subset: the calling thread's last error, critical sections, interlocked
// counters, the tick clock and Sleep, MulDiv and MultiByteToWideChar.

#include <pthread.h>

#include "platform/win32/types.h"

// Win32 error codes set by the calls below.
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;

// The last error is per thread, as on Windows.
DWORD GetLastError();
void SetLastError(DWORD error);

// A critical section is a recursive lock: the thread that holds it may enter it
// again, and leaves it as many times as it entered.
struct CRITICAL_SECTION {
    pthread_mutex_t mutex;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

// Atomic (sequentially consistent) increment and decrement; each returns the
// new value.
LONG InterlockedIncrement(volatile LONG* addend);
LONG InterlockedDecrement(volatile LONG* addend);

// Milliseconds since an arbitrary start, in 32 bits: the count wraps about every
// 49.7 days, so callers compare ticks by unsigned difference. Both calls go
// through the installed clock (platform/kernel/Clock.h), which tests replace
// with a virtual one.
DWORD GetTickCount();
void Sleep(DWORD milliseconds);

// number * numerator / denominator through 64 bits, rounded half away from
// zero. -1 when the denominator is 0 or the result does not fit an int.
int MulDiv(int number, int numerator, int denominator);

// Code pages accepted by MultiByteToWideChar.
constexpr UINT CP_ACP = 0;

// Converts narrow text to UTF-16. The ANSI code page (CP_ACP) is Windows-1252,
// except that a text which is valid UTF-8 and holds a byte above 0x7F is read as
// UTF-8, so that files saved as UTF-8 show their letters. A byteCount of -1
// means the text ends at its NUL, which is converted too. A wideCount of 0 asks
// for the number of UTF-16 units needed; otherwise the result is the number of
// units written, or 0 with ERROR_INSUFFICIENT_BUFFER when they do not fit.
// Flags are accepted and ignored: no character is ever invalid.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int byteCount, LPWSTR wide, int wideCount);
