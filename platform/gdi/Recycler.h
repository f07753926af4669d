#pragma once
// A few freed blocks of one class kept for its next allocation. The drawing walks
// make and delete a clip region per child, a memory context per picture and a
// brush per opaque text on every frame; recycled, those never reach the heap once
// the first frame is drawn.
// Sanitizer builds skip the recycling, so that a use after free stays visible.

#include <cstddef>
#include <new>

// GCC names the sanitizers with macros, Clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GDI_RECYCLER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define GDI_RECYCLER_SANITIZED 1
#endif
#endif

namespace gdi {

template <typename T, size_t Keep = 16>
class Recycler {
public:
    static void* Allocate(size_t size) noexcept
    {
        Blocks& list = List();
        if (!sanitized && list.alive && size == sizeof(T) && list.count > 0)
            return list.blocks[--list.count];
        return ::operator new(size, std::nothrow);
    }

    static void Free(void* block, size_t size) noexcept
    {
        Blocks& list = List();
        if (!sanitized && list.alive && size == sizeof(T) && list.count < Keep)
            list.blocks[list.count++] = block;
        else
            ::operator delete(block);
    }

private:
#ifdef GDI_RECYCLER_SANITIZED
    static constexpr bool sanitized = true;
#else
    static constexpr bool sanitized = false;
#endif

    // Per thread, so that no lock is needed; a thread's blocks go when it ends.
    // Objects freed after that (by a static destructor, say) go straight back to
    // the heap.
    struct Blocks {
        void* blocks[Keep];
        size_t count = 0;
        bool alive = true;
        ~Blocks()
        {
            alive = false;
            while (count > 0)
                ::operator delete(blocks[--count]);
        }
    };

    static Blocks& List()
    {
        thread_local Blocks blocks;
        return blocks;
    }
};

// The recycler as a class's own allocation: derive T from Recycled<T>.
template <typename T>
struct Recycled {
    static void* operator new(size_t size)
    {
        if (void* block = Recycler<T>::Allocate(size))
            return block;
        throw std::bad_alloc();
    }
    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return Recycler<T>::Allocate(size); }
    static void operator delete(void* block, size_t size) noexcept { Recycler<T>::Free(block, size); }
};

}  // namespace gdi
