#pragma once

// Symbol visibility of the renderer core stand-in (exported when building it, imported by
// its users).

#if defined(_WIN32)
#if defined(RedshiftCore_EXPORTS)
#define RS_CORE_API __declspec(dllexport)
#else
#define RS_CORE_API __declspec(dllimport)
#endif
#else
#define RS_CORE_API __attribute__((visibility("default")))
#endif
