#include <cassert>

#include "platform/win32/kernel.h"

// A failing pthread call here means the section was never initialised, was
// deleted, or is left by a thread that does not hold it: programmer errors.

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    [[maybe_unused]] int status = pthread_mutex_init(&section->mutex, &attributes);
    assert(status == 0);
    pthread_mutexattr_destroy(&attributes);
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    [[maybe_unused]] int status = pthread_mutex_lock(&section->mutex);
    assert(status == 0);
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    [[maybe_unused]] int status = pthread_mutex_unlock(&section->mutex);
    assert(status == 0);
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    [[maybe_unused]] int status = pthread_mutex_destroy(&section->mutex);
    assert(status == 0);
}
