// The cipher of stored secrets: passwords, encryption keys and remembered
// logins that the programs keep in their settings and login files are stored
// enciphered with Blowfish (16 rounds, 64-bit blocks, ECB, last block padded
// with zero bytes) under one key that every program of an installation
// shares, so a file written by one program can be read by another.
//
// The key is a deployment setting, never part of the program: it is read the
// first time stored_secret_cipher() is used, from the file named by the
// environment variable TEV_STORED_SECRET_KEY_FILE, else from
// "tev/stored-secret.key" in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config), else from /etc/tev/stored-secret.key.
// The file holds the 8 characters of the key (upper-case letters and
// digits), optionally followed by a line end. The key is never logged or
// shown, and messages about it name the file only.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <filesystem>
#include <memory>

// Blowfish over the block function of mbed TLS. A block is two 32-bit halves
// (left, right); the published test vectors read each half big-endian.
class Blowfish {
public:
    // The standard key schedule; keys of 1 to 56 bytes (anything else throws
    // Tev::MsgExcept).
    Blowfish(const void* key, uint4 key_length);
    ~Blowfish();
    Blowfish(const Blowfish&) = delete;
    Blowfish& operator=(const Blowfish&) = delete;

    // F(x) = ((S0[x >> 24] + S1[(x >> 16) & 0xFF]) ^ S2[(x >> 8) & 0xFF]) + S3[x & 0xFF].
    uint4 round_function(uint4 x) const;
    void encrypt_block(uint4& left, uint4& right) const;
    void decrypt_block(uint4& left, uint4& right) const;

    // ECB over a byte buffer; the output is the input length rounded up to a
    // multiple of 8 (the last block padded with zero bytes, which decrypt
    // leaves in place). With big_endian false (the form of every stored
    // secret) each half of a block is read and written little-endian; with
    // big_endian true big-endian, as the published test vectors have it.
    void encrypt(StrBin& out, const void* data, uint4 length, bool big_endian) const;
    void decrypt(StrBin& out, const void* data, uint4 length, bool big_endian) const;

    // The subkeys P0..P17 after the key schedule (for checks).
    const uint4* subkeys() const;

private:
    void crypt(StrBin& out, const void* data, uint4 length, bool big_endian, bool encrypting) const;

    struct State;
    std::unique_ptr<State> state;
};

// The process-wide cipher of stored secrets, keyed from the stored-secret key
// the first time it is needed. Throws Tev::MsgExcept when the key cannot be
// read; a later call tries again.
Blowfish& stored_secret_cipher();

namespace Tev::StoredSecretKey {

// The environment variable that names the key file.
constexpr const char* file_variable = "TEV_STORED_SECRET_KEY_FILE";

// The file the key is read from (see the top of this file); the file named
// by the environment variable even when it does not exist.
std::filesystem::path locate();

// The 8 key bytes. Throws Tev::MsgExcept, naming the file but never its
// contents, when no key file exists, it cannot be read, or it does not hold
// 8 upper-case letters and digits.
StrBin read();

} // namespace Tev::StoredSecretKey
