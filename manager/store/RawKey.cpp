/*
 * Reads the salt at the head of an encrypted file and turns a password plus that salt into the raw
 * key literal the cipher accepts in place of a password. FileSalt's result serves as the salt
 * argument of RawKeyText.
 */
#include "RawKey.h"

#include <openssl/evp.h>

#include <fstream>

namespace tessaly::store {

namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kKeyBytes = 32;
constexpr int kRounds = 256000; // the cipher's current default

// Two uppercase hex digits per byte, high nibble first: 171 becomes "AB".
std::string Hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

} // namespace

std::string FileSalt(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string salt(kSaltBytes, '\0');
    // A missing or shorter file fails the read, so a partial salt is never returned.
    if (!file.read(salt.data(), static_cast<std::streamsize>(kSaltBytes))) return {};
    return salt;
}

std::string RawKeyText(const std::string& password, const std::string& salt) {
    unsigned char key[kKeyBytes];
    // PBKDF2 reports success as 1; any other result yields empty text rather than a half-made key.
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), kRounds, EVP_sha512(), kKeyBytes,
                          key) != 1)
        return {};
    // For a 16-byte salt the literal holds 64 key digits, then 32 salt digits.
    return "x'" + Hex(key, kKeyBytes) +
           Hex(reinterpret_cast<const unsigned char*>(salt.data()), salt.size()) + "'";
}

} // namespace tessaly::store
