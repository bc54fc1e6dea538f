// The record idiom: a profile record is the object's own 32-bit little-endian
// image. These helpers keep every record class short and alike:
//   - RECORD_SIZE / RECORD_FIELD pin the image with static_asserts,
//   - RecordPad<N> is explicit, zeroed padding (also at the end of any class
//     level whose data does not end on a 4-byte boundary, so g++ cannot reuse
//     the tail padding for derived fields),
//   - TerminateText / ClearLoaded tidy fields after a record was read over the
//     object (char arrays NUL-terminated, stale pointers and handles cleared).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(sizeof(void*) == 4, "records are 32-bit images");

#define RECORD_SIZE(Class, bytes) \
    static_assert(sizeof(Class) == (bytes), #Class " record size")
#define RECORD_FIELD(Class, field, off) \
    static_assert(offsetof(Class, field) == (off), #Class "::" #field " offset")

template <std::size_t N>
struct RecordPad {
    uint8_t bytes[N] = {};
};

template <std::size_t N>
inline void TerminateText(char (&text)[N]) { text[N - 1] = '\0'; }

template <class T>
inline void ClearLoaded(T*& pointer) { pointer = nullptr; }

// Copies a C string into a fixed field, cut to fit, always terminated.
template <std::size_t N>
inline void CopyText(char (&field)[N], const char* text)
{
    std::size_t n = text ? std::strlen(text) : 0;
    if (n > N - 1) n = N - 1;
    if (n) std::memcpy(field, text, n);
    std::memset(field + n, 0, N - n);
}
