#pragma once

// Symbol visibility of the crowd I/O library (exported when building it, imported by its users).

#if defined(_WIN32)
#if defined(mvkCrowdIO_EXPORTS)
#define MVK_CROWDIO_API __declspec(dllexport)
#else
#define MVK_CROWDIO_API __declspec(dllimport)
#endif
#else
#define MVK_CROWDIO_API __attribute__((visibility("default")))
#endif
