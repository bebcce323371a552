#pragma once

// The proxy node is read with the findPlug and plug-read forms that every Maya version the
// plug-in supports has, some of which newer devkits mark obsolete (MSVC C4996, GCC and Clang
// -Wdeprecated-declarations). These bracket the code that needs them, so that the warning stays
// on everywhere else.
#if defined(_MSC_VER) && !defined(__clang__)
#define MVK_BEGIN_OBSOLETE_MAYA_CALLS __pragma(warning(push)) __pragma(warning(disable : 4996))
#define MVK_END_OBSOLETE_MAYA_CALLS __pragma(warning(pop))
#else
#define MVK_BEGIN_OBSOLETE_MAYA_CALLS \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wdeprecated-declarations\"")
#define MVK_END_OBSOLETE_MAYA_CALLS _Pragma("GCC diagnostic pop")
#endif
