#pragma once
// Whether the program is built with AddressSanitizer: heavy randomised tests run fewer cases there.

#if defined(__SANITIZE_ADDRESS__)
#define LASSOLAND_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LASSOLAND_UNDER_SANITIZER 1
#endif
#endif
#ifndef LASSOLAND_UNDER_SANITIZER
#define LASSOLAND_UNDER_SANITIZER 0
#endif
