#include "veyra/settings/setting_names.h"

#include <cstddef>

namespace Veyra {

namespace {

// Indexed by identifier or code; an empty text where there is no name.
const char* const device_setting_names[] = {
    /* 0 */ "", /* 1 */ "clock-check-schedule", /* 2 */ "max-time-on-line", /* 3 */ "max-packet-size",
    /* 4 */ "extra-response-time", /* 5 */ "collect-schedule", /* 6 */ "security-code", /* 7 */ "", /* 8 */ "",
    /* 9 */ "", /* 10 */ "do-hole-collect", /* 11 */ "baudRate", /* 12 */ "switch-id",
    /* 13 */ "logger-program-info", /* 14 */ "low-level-poll-schedule", /* 15 */ "com-port-id",
    /* 16 */ "bmp1-station-id", /* 17 */ "", /* 18 */ "collect-via-advise", /* 19 */ "tablesToExclude",
    /* 20 */ "time-zone-difference", /* 21 */ "table-size-factor", /* 22 */ "comm-enabled", /* 23 */ "",
    /* 24 */ "dial-string-list", /* 25 */ "phone-modem-type", /* 26 */ "", /* 27 */ "settingsOverriden",
    /* 28 */ "data-collection-enabled", /* 29 */ "", /* 30 */ "trackingEalDir", /* 31 */ "trackingPollInterval",
    /* 32 */ "trackingMctNo", /* 33 */ "trackingDialNowDir", /* 34 */ "data-broker-id",
    /* 35 */ "max-inlocs-per-request", /* 36 */ "callback-enabled", /* 37 */ "callback-id",
    /* 38 */ "input-location-labels", /* 39 */ "rf-use-f", /* 40 */ "rf-use-u", /* 41 */ "rf-use-w",
    /* 42 */ "holeAdditionEnabled", /* 43 */ "udpAddress", /* 44 */ "udpPort", /* 45 */ "udpFirstPacketDelay",
    /* 46 */ "udpSendNullAttention", /* 47 */ "bmp1MutexName", /* 48 */ "generic-dialing-script",
    /* 49 */ "generic-end-script", /* 50 */ "generic-half-duplex", /* 51 */ "generic-raise-dtr",
    /* 52 */ "generic-rts-cts-use", /* 53 */ "bmp1-low-level-delay", /* 54 */ "pelgram-route-broadcast-interval",
    /* 55 */ "pelgram-node-identifier", /* 56 */ "defaultScheduleEnabled", /* 57 */ "defaultCacheData",
    /* 58 */ "defaultDataFileOutputOption", /* 59 */ "defaultDataFileOutputName",
    /* 60 */ "defaultDataFileTimeStampResolution", /* 61 */ "defaultDataFileOutputFormat",
    /* 62 */ "defaultDataFileToaHeaderFormat", /* 63 */ "useTapiDialingProperties", /* 64 */ "tapiCountryCode",
    /* 65 */ "tapiAreaCode", /* 66 */ "tapiDialString", /* 67 */ "secondary-collect-schedule-enabled",
    /* 68 */ "stay-on-collect-schedule", /* 69 */ "root-delay-before-reopen", /* 70 */ "max-baud-rate",
    /* 71 */ "pelgram-beacon-interval", /* 72 */ "pelgram-is-dialed-link", /* 73 */ "jx250NetworkId",
    /* 74 */ "jx250RadioId", /* 75 */ "jx250AttentionChar", /* 76 */ "jx18DialRetries",
    /* 77 */ "jx18CustomDialString", /* 78 */ "table-defs-policy", /* 79 */ "pelgram-computer-id",
    /* 80 */ "bmp5-callback-enabled", /* 81 */ "defaultTableFileFormat", /* 82 */ "tcp-callback-port",
    /* 83 */ "hangup-delay", /* 84 */ "collectPortsAndFlags", /* 85 */ "delay-comms-after-open",
    /* 86 */ "pelgram-router-name", /* 87 */ "modemDeviceId", /* 88 */ "cacheIpAddress",
    /* 89 */ "current-program-name", /* 90 */ "user-description", /* 91 */ "max-cache-table-size",
    /* 92 */ "create-cache-tables-only-in-memory", /* 93 */ "allowed-pelgram-neighbours",
    /* 94 */ "defaultCustomCsvFormatOptions", /* 95 */ "pelgram-leaf-node", /* 96 */ "fileSynchControl",
    /* 97 */ "defaultToa5FormatOptions", /* 98 */ "defaultTob1FormatOptions", /* 99 */ "defaultNohFormatOptions",
    /* 100 */ "defaultTevxmlFormatOptions", /* 101 */ "lowLevelPollEnabled", /* 102 */ "prevent-tcp-open",
    /* 103 */ "tcp-callback-verify-time", /* 104 */ "", /* 105 */ "", /* 106 */ "", /* 107 */ "", /* 108 */ "",
    /* 109 */ "pelgram-verify-interval", /* 110 */ "pelgram-tcp-maintained-nodes", /* 111 */ "file-synch-mode",
    /* 112 */ "file-synch-schedule-base", /* 113 */ "file-synch-schedule-interval",
    /* 114 */ "file-synch-control-ex", /* 115 */ "pelgram-tcp-out-addresses", /* 116 */ "tcp-password",
    /* 117 */ "reschedule-on-data", /* 118 */ "delete-files-after-synch", /* 119 */ "", /* 120 */ "",
    /* 121 */ "rfTdPollInterval", /* 122 */ "serial-use-simplified-io", /* 123 */ "pooled-serial-ports",
    /* 124 */ "pooled-terminal-servers", /* 125 */ "tlsClientEnabled", /* 126 */ "table-file-station-name-selector",
    /* 127 */ "socket-pre-open-script", /* 128 */ "socket-post-close-script", /* 129 */ "poll-for-statistics",
    /* 130 */ "pelgram-encryption-key", /* 131 */ "alert2-station-id", /* 132 */ "alert2-message-log-size",
    /* 133 */ "default-schedule-enabled-expr", /* 134 */ "cc-proxy-conn-info", /* 135 */ "station-meta-json",
    /* 136 */ "pelgram-ws-server-url", /* 137 */ "pelgram-ws-network-id", /* 138 */ "alert2-station-ports",
};

const char* const collect_area_setting_names[] = {
    /* 0 */ "", /* 1 */ "tables-written", /* 2 */ "schedule-enabled", /* 3 */ "fs-area", /* 4 */ "fsCacheData",
    /* 5 */ "fsOutputOption", /* 6 */ "fs-output-format", /* 7 */ "fsOutputName", /* 8 */ "fs-collect-mode",
    /* 9 */ "fs-collect-all-on-first-poll", /* 10 */ "fs-arrays-to-collect-on-first-poll",
    /* 11 */ "fs-max-arrays-to-poll", /* 12 */ "fs-current-loc", /* 13 */ "table-last-record-no",
    /* 14 */ "inloc-ids", /* 15 */ "cache-data", /* 16 */ "data-file-output-option",
    /* 17 */ "data-file-output-name", /* 18 */ "data-file-timestamp-resolution", /* 19 */ "dataFileOutputFormat",
    /* 20 */ "dataFileToaHeaderFormat", /* 21 */ "expanded-data-file-output-name",
    /* 22 */ "use-default-data-file-output-name", /* 23 */ "fs-values-to-poll", /* 24 */ "table-collect-mode",
    /* 25 */ "table-collect-all-on-first-poll", /* 26 */ "table-records-to-collect-on-first-poll",
    /* 27 */ "table-max-records-to-poll", /* 28 */ "table-file-format", /* 29 */ "logger-table-no",
    /* 30 */ "custom-csv-format-options", /* 31 */ "toa5-format-options", /* 32 */ "tob1-format-options",
    /* 33 */ "noh-format-options", /* 34 */ "tevxml-format-options", /* 35 */ "",
    /* 36 */ "last-data-file-output-name", /* 37 */ "table-max-interval-to-poll", /* 38 */ "alert2-sensor-id",
    /* 39 */ "alert2-convert-expression", /* 40 */ "alert2-value-date-type", /* 41 */ "import-file-watch-dir",
    /* 42 */ "import-file-watch-pattern",
};

const char* const harvex_setting_names[] = {
    /* 0 */ "", /* 1 */ "network-schedule-enabled", /* 2 */ "transaction-log-settings",
    /* 3 */ "communications-log-settings", /* 4 */ "object-state-log-settings", /* 5 */ "low-level-logs-settings",
    /* 6 */ "bmp1-computer-identifier", /* 7 */ "network-communications-enabled", /* 8 */ "check-security-password",
    /* 9 */ "system-clock-specifier", /* 10 */ "bmp3-computer-identifier", /* 11 */ "pelgram-computer-identifier",
    /* 12 */ "use-global-pelgram-router", /* 13 */ "ip-manager-port", /* 14 */ "ip-manager-key",
    /* 15 */ "cqr-log-settings", /* 16 */ "auto-backup-enabled", /* 17 */ "auto-backup-base",
    /* 18 */ "auto-backup-interval", /* 19 */ "auto-backup-include-cache", /* 20 */ "auto-backup-extra-paths",
    /* 21 */ "auto-backup-path", /* 22 */ "auto-backup-bale-count", /* 23 */ "min-config-rewrite-interval",
    /* 24 */ "working-dir", /* 25 */ "application-dir", /* 26 */ "dir-separator", /* 27 */ "user-notes",
    /* 28 */ "allow-remote-task-admin", /* 29 */ "default-clock-schedule", /* 30 */ "default-collect-schedule",
    /* 31 */ "default-secondary-collect-schedule-enabled", /* 32 */ "default-stay-on-collect-schedule",
    /* 33 */ "default-do-hole-collect", /* 34 */ "default-hole-addition-enabled",
    /* 35 */ "default-collect-via-advise", /* 36 */ "default-reschedule-on-data",
    /* 37 */ "default-table-defs-policy", /* 38 */ "default-max-cache-table-size",
    /* 39 */ "default-table-size-factor", /* 40 */ "default-file-synch-mode",
    /* 41 */ "default-file-synch-schedule-base", /* 42 */ "default-file-synch-schedule-interval",
    /* 43 */ "default-file-synch-control-ex", /* 44 */ "default-delete-files-after-synch",
    /* 45 */ "default-collect-ports-and-flags", /* 46 */ "default-fs-output-format",
    /* 47 */ "default-fs-collect-mode", /* 48 */ "default-fs-collect-all-on-first-poll",
    /* 49 */ "default-fs-arrays-to-collect-on-first-poll", /* 50 */ "default-fs-max-arrays-to-poll",
    /* 51 */ "default-data-file-output-option", /* 52 */ "default-data-file-output-name",
    /* 53 */ "default-table-collect-mode", /* 54 */ "default-table-collect-all-on-first-poll",
    /* 55 */ "default-table-records-to-collect-on-first-poll", /* 56 */ "default-table-max-records-to-poll",
    /* 57 */ "default-table-file-format", /* 58 */ "default-custom-csv-format-options",
    /* 59 */ "default-toa5-format-options", /* 60 */ "default-tob1-format-options",
    /* 61 */ "default-noh-format-options", /* 62 */ "default-tevxml-format-options",
    /* 63 */ "default-table-file-station-name-selector", /* 64 */ "max-data-file-size",
    /* 65 */ "default-poll-for-statistics", /* 66 */ "proxy-address", /* 67 */ "proxy-account",
    /* 68 */ "proxy-password", /* 69 */ "default-table-max-interval-to-poll",
};

const char* const device_type_names[] = {
    /* 0 */ "", /* 1 */ "KV36", /* 2 */ "58Q", /* 3 */ "KV1X", /* 4 */ "KV36X", /* 5 */ "KV820", /* 6 */ "KV36T",
    /* 7 */ "KV8700", /* 8 */ "KV6700", /* 9 */ "", /* 10 */ "TB", /* 11 */ "com-port", /* 12 */ "phone-modem",
    /* 13 */ "JX18", /* 14 */ "UB5", /* 15 */ "generic", /* 16 */ "JX18T", /* 17 */ "", /* 18 */ "KV830",
    /* 19 */ "KV830-TD", /* 20 */ "KV17X", /* 21 */ "KV17X-TD", /* 22 */ "KV36X-TD", /* 23 */ "tcp-com-port",
    /* 24 */ "", /* 25 */ "phone-modem-remote", /* 26 */ "JX18-remote", /* 27 */ "UB5-remote", /* 28 */ "",
    /* 29 */ "JX18T-remote", /* 30 */ "", /* 31 */ "", /* 32 */ "", /* 33 */ "", /* 34 */ "", /* 35 */ "",
    /* 36 */ "pelgram-port", /* 37 */ "", /* 38 */ "tapi-port", /* 39 */ "tapi-remote", /* 40 */ "KV36X-PG",
    /* 41 */ "KV830-PG", /* 42 */ "KV17X-PG", /* 43 */ "KV560-series", /* 44 */ "KV2700", /* 45 */ "other-pg-router",
    /* 46 */ "JX250", /* 47 */ "JX250-remote", /* 48 */ "", /* 49 */ "JX18T-PG", /* 50 */ "pelgram-port-hd",
    /* 51 */ "", /* 52 */ "KV4700", /* 53 */ "KV8700X", /* 54 */ "KV380", /* 55 */ "KV6700-pg",
    /* 56 */ "KV8700x-pg", /* 57 */ "", /* 58 */ "", /* 59 */ "pelgram-tcp-server", /* 60 */ "HZ730",
    /* 61 */ "serial-port-pool", /* 62 */ "terminal-server-pool", /* 63 */ "KV9", /* 64 */ "ZJM", /* 65 */ "HZ860",
    /* 66 */ "KV640", /* 67 */ "KV2700X", /* 68 */ "ALERT2-base", /* 69 */ "ALERT2-station",
    /* 70 */ "ALERT2-concentration-station", /* 71 */ "TORVEX-7", /* 72 */ "TORVEX-4", /* 73 */ "TORVEX-12",
    /* 74 */ "cc-proxy-conn", /* 75 */ "pelgram-ws-port",
};

template <std::size_t N>
const char* name_in(const char* const (&table)[N], uint4 index)
{
    return index < N ? table[index] : "";
}

} // namespace

const char* device_setting_name(uint4 identifier) { return name_in(device_setting_names, identifier); }

const char* collect_area_setting_name(uint4 identifier)
{
    return name_in(collect_area_setting_names, identifier);
}

const char* harvex_setting_name(uint4 identifier) { return name_in(harvex_setting_names, identifier); }

const char* device_type_name(uint4 code)
{
    // All bits set is another code of the same kind as 64.
    if (code == 0xFFFFFFFF)
        code = 64;
    return name_in(device_type_names, code);
}

} // namespace Veyra
