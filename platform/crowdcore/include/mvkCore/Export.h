#pragma once

// Symbol visibility of the crowd core library (exported when building it, imported by its users).

#if defined(_WIN32)
#if defined(mvkCore_EXPORTS)
#define MVK_CORE_API __declspec(dllexport)
#else
#define MVK_CORE_API __declspec(dllimport)
#endif
#else
#define MVK_CORE_API __attribute__((visibility("default")))
#endif
