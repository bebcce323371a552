#pragma once

// Symbols of the extension library that the Redshift plug-in (and our tests) may reach.
#if defined(_WIN32)
#if defined(mvkCrowdRedShiftMayaExtension_EXPORTS)
#define MVK_EXTENSION_API __declspec(dllexport)
#else
#define MVK_EXTENSION_API __declspec(dllimport)
#endif
#else
#define MVK_EXTENSION_API __attribute__((visibility("default")))
#endif
