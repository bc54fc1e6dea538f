// How a screen's password is kept in its 10-byte field: never in clear. A
// stored password is a marker byte (0x01, which no typed password can start
// with), a 4-byte random salt, 4 bytes of a PBKDF2-HMAC-SHA256 key of the
// password with that salt, and a NUL. The salt and key bytes are kept
// non-zero, so the field stays one terminated string.
//
// A field without the marker holds a password in clear, written before
// passwords were kept this way: it is checked as it stands and hashed at the
// next save.
#pragma once

#include <cstddef>

#include "ostrel_api.h"

namespace password {

enum { FieldSize = 10, MaxTyped = 7, Marker = 0x01, SaltSize = 4, KeySize = 4, Iterations = 10000 };

OSTREL_API bool IsHashed(const char (&field)[FieldSize]);
// The field for a typed password (at most MaxTyped characters are taken);
// false when the platform's key derivation or random source failed.
OSTREL_API bool Hash(const char* typed, char (&field)[FieldSize]);
// Whether the typed password matches the field, in either form; the
// comparison takes the same time wherever the two differ.
OSTREL_API bool Matches(const char (&field)[FieldSize], const char* typed);
// A field in clear becomes hashed (an already hashed field is kept); false,
// with the field as it was, when hashing failed.
OSTREL_API bool Harden(char (&field)[FieldSize]);

// Where salts come from: fills `count` bytes, false when it could not. The
// system's preferred generator unless replaced; tests replace it to see a
// failing source handled. Returns the source it replaces.
using RandomSource = bool (*)(unsigned char* bytes, unsigned long count);
OSTREL_API RandomSource SetRandomSource(RandomSource source);

}  // namespace password
