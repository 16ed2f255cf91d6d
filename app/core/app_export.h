/*
 * On Windows, marked symbols are exported under PAVEXA_APP_BUILD and imported otherwise.
 */
#pragma once

#if defined(_WIN32)
#if defined(PAVEXA_APP_BUILD)
#define PAVEXA_APP_EXPORT __declspec(dllexport)
#else
#define PAVEXA_APP_EXPORT __declspec(dllimport)
#endif
#else
#define PAVEXA_APP_EXPORT __attribute__((visibility("default")))
#endif
