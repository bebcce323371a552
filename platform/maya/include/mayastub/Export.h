#pragma once

// One export macro for everything the OpenMaya stand-in library lets out.
#if defined(_WIN32)
#if defined(OpenMaya_EXPORTS)
#define MAYA_STUB_EXPORT __declspec(dllexport)
#else
#define MAYA_STUB_EXPORT __declspec(dllimport)
#endif
#else
#define MAYA_STUB_EXPORT __attribute__((visibility("default")))
#endif
