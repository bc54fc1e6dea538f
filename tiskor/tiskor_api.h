// Export macro of the socket library.
#pragma once

#ifdef TISKOR_BUILD
#define TISKOR_API __declspec(dllexport)
#else
#define TISKOR_API __declspec(dllimport)
#endif
