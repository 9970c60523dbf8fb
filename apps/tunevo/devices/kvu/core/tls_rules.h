// What the deployment notebook's TLS page decides without the toolkit: its
// texts, the status labels of the key, the certificate and the SFTP key, and
// the import of a PEM file into a component.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"
#include "tunevo/settingcomp/comp_tls.h"

namespace DevKvu {

enum TlsText : uint4 {
    tls_title = 1,
    tls_status = 2,
    tls_max_connections = 3,
    tls_set_key = 4,
    tls_clear_key = 5,
    tls_key_not_set = 6,
    tls_key_set = 7,
    tls_key_password = 8,
    tls_set_certificate = 9,
    tls_clear_certificate = 10,
    tls_certificate_not_set = 11,
    tls_certificate_set = 12,
    tls_choose_key = 13,
    tls_choose_certificate = 14,
    tls_will_send_key = 15,
    tls_will_send_certificate = 16,
    tls_set_sftp_key = 17,
    tls_clear_sftp_key = 18,
    tls_sftp_key_not_set = 19,
    tls_sftp_key_set = 20,
    tls_choose_sftp_key = 21,
    tls_will_send_sftp_key = 22,
    tls_sftp_public_key = 23,
    tls_import_failed = 24,
    tls_file_too_large = 25,
};
// The section "DevKvu::TlsSubPanel".
const Tev::LocalStringLoader& tls_strings();

namespace TlsSubPanelHelpers {

// A status label (plain text): the "set" text with the byte count when it
// is not 0, else the "not set" text.
StrAsc key_label(uint4 length);
StrAsc certificate_label(uint4 length);
StrAsc sftp_key_label(uint4 length);
// The label after a file was chosen: text 15, 16 or 22 with the path.
StrAsc will_send_label(TlsText will_send, const StrAsc& path);

// The byte counts the labels show: the key's PEM text, the certificates'
// encodings added up. A component of another kind counts 0.
uint4 key_length(const Tev::Tunevo::SettingComp::CompBase* key);
uint4 certificates_length(const Tev::Tunevo::SettingComp::CompBase* certificate);

// Whether a file of that size may be read: one item of the binary forms
// holds no more.
bool file_size_allowed(uint8 size);
// The message for a file refused by its size, and for one whose content
// the component refused (with its own text).
StrAsc file_too_large_message(const StrAsc& path);
StrAsc import_failed_message(const StrAsc& path, const StrAsc& complaint);

// Reads the file's content into a scratch copy of the component and, only
// when that succeeds, into the component itself (marked changed); a refusal
// throws the component's std::exception and leaves the component as it was.
void import_pem(Tev::Tunevo::SettingComp::CompBase& target, const StrAsc& content);

} // namespace TlsSubPanelHelpers

} // namespace DevKvu
