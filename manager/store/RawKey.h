// Opening an encrypted file without deriving its key from the password again. The cipher derives
// the key with PBKDF2 (HMAC-SHA512, 256,000 rounds) over the password and the file's salt, which
// takes a noticeable part of a second by design; a program that opens the same file again and
// again (the reminder program, at every check) derives it once and opens with the key itself.
#pragma once

#include <string>

namespace tessaly::store {

// The salt of an encrypted file of the current cipher settings: its first 16 bytes. Empty when
// the file cannot be read or is shorter.
std::string FileSalt(const std::string& path);

// The key text the cipher takes in place of the password: "x'<key><salt>'" in hexadecimal, the
// key derived from the password and the salt with the current cipher settings. It opens only a
// file of those settings; a file in the older settings needs the password itself.
std::string RawKeyText(const std::string& password, const std::string& salt);

} // namespace tessaly::store
