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

// MString and MStatus live in a library of their own, as in Maya's devkit (Foundation).
#if defined(_WIN32)
#if defined(Foundation_EXPORTS)
#define MAYA_FOUNDATION_EXPORT __declspec(dllexport)
#else
#define MAYA_FOUNDATION_EXPORT __declspec(dllimport)
#endif
#else
#define MAYA_FOUNDATION_EXPORT __attribute__((visibility("default")))
#endif
