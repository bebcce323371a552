#pragma once

// Forced into every file an MSVC build compiles: float sums keep their stated order, with no
// contraction into fused multiply-adds, which /fp:precise permits before Visual Studio 2022.
#if defined(_MSC_VER) && !defined(__clang__)
#pragma fp_contract(off)
#endif
