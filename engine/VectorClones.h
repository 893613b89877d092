#pragma once

/** TN_VECTOR_CLONES before a function with hot vectorisable loops builds it twice, for the
    baseline x86-64 vector unit and for AVX2 (without fused multiply-add, so both give the same
    results to the bit), and the loader picks the one the processor runs. Elsewhere it does
    nothing. */
#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__))
 #define TN_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define TN_VECTOR_CLONES
#endif
