/*
 * Counts, per thread, the heap allocations, frees and lock acquisitions made between
 * beginAudioThreadWatch and endAudioThreadWatch, so that a test can check what audio code does. It
 * replaces every form of operator new and delete, and, when no sanitizer owns malloc, the C
 * allocation functions as well, handing on to the C library's __libc_ entry points. The pthread
 * mutex and read-write lock functions are replaced too, each handing on to the next definition
 * found through dlsym. Counting happens only while the calling thread's watching flag is set, so
 * other threads' activity is not seen.
 */
#include "AudioThreadWatch.h"

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 // Under an address or thread sanitizer, malloc and free are left to it: only operator new and
 // delete are counted, and countsCAllocations reports false.
 #define TN_SANITIZER_OWNS_MALLOC 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define TN_SANITIZER_OWNS_MALLOC 1
 #endif
#endif

#ifndef TN_SANITIZER_OWNS_MALLOC
 #define TN_SANITIZER_OWNS_MALLOC 0
#endif

namespace
{
    // Plain thread-locals of the executable live in its static TLS block: reading them never
    // allocates, so the replaced allocation functions may use them.
    thread_local bool watching = false;
    // Counters reset by beginAudioThreadWatch; largestAllocation is the biggest single request in
    // bytes.
    thread_local int64_t allocations = 0;
    thread_local int64_t largestAllocation = 0;
    thread_local int64_t deallocations = 0;
    thread_local int64_t locks = 0;

    void countAllocation (size_t bytes) noexcept
    {
        if (watching)
        {
            ++allocations;
            largestAllocation = std::max (largestAllocation, (int64_t) bytes);
        }
    }

    // Freeing null is not counted.
    void countDeallocation (void* p) noexcept
    {
        if (watching && p != nullptr)
            ++deallocations;
    }

    void countLock() noexcept
    {
        if (watching)
            ++locks;
    }

    /** The definition that a replaced function hands on to, looked up once. No function-local
        static: its guard could itself take a lock and re-enter the replaced lock function. */
    template <typename Function>
    Function nextDefinition (std::atomic<Function>& slot, const char* name) noexcept
    {
        // The acquire and release pair publishes the looked-up pointer to other threads; two
        // threads racing here may both call dlsym, and both store the same pointer.
        auto function = slot.load (std::memory_order_acquire);

        if (function == nullptr)
        {
            // RTLD_NEXT finds the next definition of the name after this one in lookup order, so
            // the call does not come back here.
            function = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
            slot.store (function, std::memory_order_release);
        }

        return function;
    }

    using MutexFunction = int (*) (pthread_mutex_t*);
    using ReadWriteFunction = int (*) (pthread_rwlock_t*);

    // One slot per replaced lock function, filled on its first call.
    std::atomic<MutexFunction> nextMutexLock { nullptr };
    std::atomic<MutexFunction> nextMutexTryLock { nullptr };
    std::atomic<ReadWriteFunction> nextReadLock { nullptr };
    std::atomic<ReadWriteFunction> nextWriteLock { nullptr };
    std::atomic<ReadWriteFunction> nextTryReadLock { nullptr };
    std::atomic<ReadWriteFunction> nextTryWriteLock { nullptr };
}

#if ! TN_SANITIZER_OWNS_MALLOC
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}
#endif

namespace
{
    // The allocator behind operator new and delete, which count for themselves.
    void* rawAllocate (size_t size, size_t alignment) noexcept
    {
        // A zero-size request becomes one byte, so operator new returns a distinct non-null
        // pointer.
        size = size == 0 ? 1 : size;

       #if TN_SANITIZER_OWNS_MALLOC
        // Alignments above the default go to posix_memalign, which the sanitizer's allocator
        // serves.
        if (alignment <= alignof (std::max_align_t))
            return std::malloc (size);

        void* p = nullptr;
        return posix_memalign (&p, alignment, size) == 0 ? p : nullptr;
       #else
        return alignment <= alignof (std::max_align_t) ? __libc_malloc (size) : __libc_memalign (alignment, size);
       #endif
    }

    void rawFree (void* p) noexcept
    {
       #if TN_SANITIZER_OWNS_MALLOC
        std::free (p);
       #else
        __libc_free (p);
       #endif
    }

    // Counted before allocating, so a failed request still shows in the counts.
    void* allocateOrThrow (size_t size, size_t alignment)
    {
        countAllocation (size);

        if (auto* p = rawAllocate (size, alignment))
            return p;

        throw std::bad_alloc();
    }

    void* allocateOrNull (size_t size, size_t alignment) noexcept
    {
        countAllocation (size);
        return rawAllocate (size, alignment);
    }

    void deallocate (void* p) noexcept
    {
        countDeallocation (p);
        rawFree (p);
    }

    // The alignment of the forms of operator new that take none; with it rawAllocate takes the
    // plain malloc path.
    constexpr size_t plain = alignof (std::max_align_t);
}

//==============================================================================
void* operator new (size_t size) { return allocateOrThrow (size, plain); }
void* operator new[] (size_t size) { return allocateOrThrow (size, plain); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size, plain); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size, plain); }
void* operator new (size_t size, std::align_val_t a) { return allocateOrThrow (size, (size_t) a); }
void* operator new[] (size_t size, std::align_val_t a) { return allocateOrThrow (size, (size_t) a); }
void* operator new (size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateOrNull (size, (size_t) a); }
void* operator new[] (size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateOrNull (size, (size_t) a); }

// Every form of delete, sized and aligned ones included, frees through the same path, as
// rawAllocate's memory comes from malloc or memalign, both released by free.
void operator delete (void* p) noexcept { deallocate (p); }
void operator delete[] (void* p) noexcept { deallocate (p); }
void operator delete (void* p, size_t) noexcept { deallocate (p); }
void operator delete[] (void* p, size_t) noexcept { deallocate (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { deallocate (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { deallocate (p); }
void operator delete (void* p, std::align_val_t) noexcept { deallocate (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { deallocate (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { deallocate (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { deallocate (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { deallocate (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { deallocate (p); }

//==============================================================================
// The C allocation functions, replaced as the C library allows, on top of its own allocator.
#if ! TN_SANITIZER_OWNS_MALLOC
extern "C"
{
    // Each replacement counts, then calls the C library's own __libc_ function, so that it does
    // not call itself.
    void* malloc (size_t size) noexcept
    {
        countAllocation (size);
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        countAllocation (count * size);
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size) noexcept
    {
        // Counted as an allocation of the new size, whatever p is.
        countAllocation (size);
        return __libc_realloc (p, size);
    }

    void free (void* p) noexcept
    {
        countDeallocation (p);
        __libc_free (p);
    }

    void* memalign (size_t alignment, size_t size) noexcept
    {
        countAllocation (size);
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size) noexcept
    {
        countAllocation (size);
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size) noexcept
    {
        countAllocation (size);

        // An alignment that is not a power of two, or is smaller than a pointer, gives EINVAL
        // without allocating.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }
}
#endif

//==============================================================================
// Lock functions: counted, then handed to the next definition (the C library's, or a
// sanitizer's interceptor).
extern "C"
{
    // Counted whether or not the lock would block; a trylock counts even when it fails.
    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        countLock();
        // Handing on through RTLD_NEXT reaches the C library or a sanitizer's interceptor, so
        // locking still works under a thread sanitizer.
        return nextDefinition (nextMutexLock, "pthread_mutex_lock") (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
    {
        countLock();
        return nextDefinition (nextMutexTryLock, "pthread_mutex_trylock") (mutex);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
    {
        countLock();
        return nextDefinition (nextReadLock, "pthread_rwlock_rdlock") (lock);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
    {
        countLock();
        return nextDefinition (nextWriteLock, "pthread_rwlock_wrlock") (lock);
    }

    int pthread_rwlock_tryrdlock (pthread_rwlock_t* lock) noexcept
    {
        countLock();
        return nextDefinition (nextTryReadLock, "pthread_rwlock_tryrdlock") (lock);
    }

    int pthread_rwlock_trywrlock (pthread_rwlock_t* lock) noexcept
    {
        countLock();
        return nextDefinition (nextTryWriteLock, "pthread_rwlock_trywrlock") (lock);
    }
}

//==============================================================================
namespace tn::test
{

// Resets and starts counting on the calling thread only; endAudioThreadWatch must be called on the
// same thread to read these counts.
void beginAudioThreadWatch()
{
    allocations = 0;
    largestAllocation = 0;
    deallocations = 0;
    locks = 0;
    watching = true;
}

AudioThreadCounts endAudioThreadWatch()
{
    // The counters keep their values until the next beginAudioThreadWatch on this thread.
    watching = false;
    return { allocations, deallocations, locks, largestAllocation };
}

bool countsCAllocations()
{
    // False under a sanitizer, where malloc and the other C allocation functions are not replaced
    // and so are not counted.
    return ! TN_SANITIZER_OWNS_MALLOC;
}

} // namespace tn::test
