/*
 * Hashes and checks passwords kept in a fixed char field. A hashed field holds Marker, a random
 * salt and a PBKDF2 HMAC-SHA256 key derived from the typed text, with every byte after the marker
 * mapped into 1..255; a field without the marker holds a password in clear. Matches accepts either
 * form, Harden turns a clear field into a hashed one in place, and SetRandomSource swaps the salt
 * source, with null restoring the system generator.
 */
#include "password.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstring>

namespace password {
namespace {

bool SystemRandom(unsigned char* bytes, unsigned long count)
{
    return BCryptGenRandom(nullptr, bytes, count, BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

RandomSource g_random = SystemRandom;

// Bytes of the field are never 0 except the terminator: 1..255.
unsigned char NonZero(unsigned char b) { return static_cast<unsigned char>(b % 255 + 1); }

bool DeriveKey(const char* typed, size_t length, const unsigned char* salt, unsigned char (&key)[KeySize])
{
    BCRYPT_ALG_HANDLE hmac = nullptr;
    if (BCryptOpenAlgorithmProvider(&hmac, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) != 0)
        return false;
    unsigned char derived[32] = {};
    // An empty password is a valid one (a new button accepts an empty entry).
    unsigned char none = 0;
    NTSTATUS status = BCryptDeriveKeyPBKDF2(
        hmac, length ? reinterpret_cast<PUCHAR>(const_cast<char*>(typed)) : &none, ULONG(length),
        const_cast<PUCHAR>(salt), SaltSize, Iterations, derived, sizeof derived, 0);
    // The provider is closed before the status is checked, so a failed derivation does not leave
    // it open.
    BCryptCloseAlgorithmProvider(hmac, 0);
    if (status != 0) return false;
    // Only the first KeySize of the 32 derived bytes are kept, each mapped like the salt, and the
    // full buffer is then wiped.
    for (int i = 0; i < KeySize; ++i) key[i] = NonZero(derived[i]);
    SecureZeroMemory(derived, sizeof derived);
    return true;
}

size_t TypedLength(const char* typed, size_t limit)
{
    size_t n = 0;
    while (typed && n < limit && typed[n]) ++n;
    return n;
}

bool SameBytes(const unsigned char* a, const unsigned char* b, size_t n)
{
    unsigned char diff = 0;
    // Every byte is compared with no early exit; any difference leaves a bit set in diff.
    for (size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool HashText(const char* text, size_t length, char (&field)[FieldSize])
{
    unsigned char salt[SaltSize] = {};
    if (!g_random(salt, sizeof salt)) return false;
    for (unsigned char& b : salt) b = NonZero(b);
    unsigned char key[KeySize] = {};
    if (!DeriveKey(text, length, salt, key)) return false;
    // The field is built in a local buffer and copied only at the end, so a failed salt or key
    // leaves field unchanged.
    char made[FieldSize] = {};
    made[0] = char(Marker);
    std::memcpy(made + 1, salt, SaltSize);
    std::memcpy(made + 1 + SaltSize, key, KeySize);
    std::memcpy(field, made, FieldSize);
    return true;
}

}  // namespace

RandomSource SetRandomSource(RandomSource source)
{
    RandomSource previous = g_random;
    // A null source restores the system generator; the previous one is returned so it can be put
    // back.
    g_random = source ? source : SystemRandom;
    return previous;
}

bool IsHashed(const char (&field)[FieldSize]) { return static_cast<unsigned char>(field[0]) == Marker; }

bool Hash(const char* typed, char (&field)[FieldSize])
{
    // Text longer than MaxTyped is hashed only up to that length, and Matches cuts it the same
    // way, so the two agree.
    return HashText(typed, TypedLength(typed, MaxTyped), field);
}

bool Matches(const char (&field)[FieldSize], const char* typed)
{
    size_t length = TypedLength(typed, MaxTyped);
    if (IsHashed(field)) {
        unsigned char salt[SaltSize], stored[KeySize], key[KeySize] = {};
        std::memcpy(salt, field + 1, SaltSize);
        std::memcpy(stored, field + 1 + SaltSize, KeySize);
        // A failing DeriveKey counts as no match.
        return DeriveKey(typed, length, salt, key) && SameBytes(key, stored, KeySize);
    }
    // A password in clear: the two as terminated strings, padded alike.
    unsigned char stored[FieldSize] = {}, entered[FieldSize] = {};
    size_t storedLength = TypedLength(field, FieldSize - 1);
    std::memcpy(stored, field, storedLength);
    std::memcpy(entered, typed, length);
    // Example: stored "ab" and typed "ab" both become a, b and zeros up to FieldSize and match;
    // typed "abc" differs at the third byte.
    bool same = SameBytes(stored, entered, FieldSize);
    SecureZeroMemory(entered, sizeof entered);
    SecureZeroMemory(stored, sizeof stored);
    return same;
}

bool Harden(char (&field)[FieldSize])
{
    if (IsHashed(field)) return true;
    // The last byte is forced to a terminator so the clear text ends inside the field, and the
    // text is hashed from a copy that is wiped afterwards.
    field[FieldSize - 1] = '\0';
    char clear[FieldSize] = {};
    std::memcpy(clear, field, FieldSize);
    bool hashed = HashText(clear, TypedLength(clear, FieldSize - 1), field);
    SecureZeroMemory(clear, sizeof clear);
    return hashed;
}

}  // namespace password
