#pragma once

/** TN_VECTOR_CLONES before a function with hot vectorisable loops builds it twice, for the
    baseline x86-64 vector unit and for AVX2 (without fused multiply-add, so both give the same
    results to the bit), and the loader picks the one the processor runs. Elsewhere it does
    nothing. */
#if defined(__has_feature)
 #if __has_feature (thread_sanitizer)
  #define TN_THREAD_SANITIZER 1
 #endif
#endif

// ThreadSanitizer's run-time is not up yet when the loader picks the clones, so its builds keep
// the baseline code.
#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__)) \
    && ! defined(__SANITIZE_THREAD__) && ! defined(TN_THREAD_SANITIZER)
 #define TN_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define TN_VECTOR_CLONES
#endif
