#pragma once
// Win32 subset: the calling thread's last error, critical sections, interlocked
// counters, the tick clock and Sleep, MulDiv, MultiByteToWideChar, and file
// mappings of memory.

#include <pthread.h>

#include <cstddef>
#include <cstdint>

#include "platform/win32/types.h"

// Win32 error codes set by the calls below.
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_ADDRESS = 487;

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

// Holds a critical section for the scope it is declared in, so that no return
// path can leave it held (ATL's CComCritSecLock does this job on Windows).
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(LPCRITICAL_SECTION section) : section(section) { EnterCriticalSection(section); }
    ~CriticalSectionLock() { LeaveCriticalSection(section); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    LPCRITICAL_SECTION section;
};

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

// Closes a kernel object's handle: a mutex (CreateMutexW) or a file mapping.
BOOL CloseHandle(HANDLE object);

// File mappings of memory alone, the paging file's kind on Windows: `file`
// must be INVALID_HANDLE_VALUE, `protect` PAGE_READWRITE, and neither
// attributes nor a name are supported. The memory starts zeroed and
// page-aligned. A DIB section can be made over it (CreateDIBSection's section
// and offset), so that a picture is drawn straight into memory of the
// caller's. The memory stays until the handle, every view and every such DIB
// section are gone.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

HANDLE CreateFileMappingW(HANDLE file, void* attributes, DWORD protect, DWORD sizeHigh, DWORD sizeLow, LPCWSTR name);
// Views of the whole mapping only: offset 0, and 0 bytes or no more than its size.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes);
BOOL UnmapViewOfFile(LPCVOID view);
