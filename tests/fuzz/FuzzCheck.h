#pragma once

// A broken property is a finding: print what was expected and stop the way a sanitizer does, so
// that libFuzzer keeps the input that caused it.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                            \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: fuzz property broken: %s (%s)\n", __FILE__, __LINE__, \
                         what, #condition);                                                    \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)
