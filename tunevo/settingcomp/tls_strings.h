// The string sections "Tev::Tunevo::SettingComp::TlsKey" and
// "Tev::Tunevo::SettingComp::TlsCertificate": the texts of the key and
// certificate components' refusals, by number.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"

namespace Tev::Tunevo::SettingComp::TlsStrings {

// The sections, their texts supplied (translated once a language is loaded).
LocalStringLoader& key_section();
LocalStringLoader& certificate_section();
// Hands the English tables to the shared library's sections: the setting
// components' part of a program's start-up.
void supply_texts();

enum : uint4 {
    key_missing_footer = 1,
    key_missing_encryption = 2,
    key_encryption_unsupported = 3,
    key_not_rsa = 4,
};

enum : uint4 {
    certificate_unfinished = 1,
    certificate_wrong_pem_type = 2,
    certificate_not_pem = 3,
};

} // namespace Tev::Tunevo::SettingComp::TlsStrings
