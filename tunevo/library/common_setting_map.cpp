#include "tunevo/library/common_setting_map.h"

namespace Tev::Tunevo {

namespace {

// Rows the pages depend on: a page is offered when its "present" setting is
// found, and the version, name and network rows are read by several pages.
// Further rows join these as the models' catalogues are added to the
// library; the order of rows of one identifier and major is the order the
// candidates are tried in.
const CommonSettingRow main_rows[] = {
    {2, 0, 0},     {3, 0, 0},     {4, 0, 0},     {5, 0, 0},     {2, 2, 2},     {3, 2, 2},     {4, 2, 2},
    {5, 2, 2},     {4, 111, 51},  {5, 111, 51},  {5, 116, 89},  {4, 125, 56},  {5, 125, 56},  {4, 127, 60},
    {5, 127, 60},  {4, 128, 65},  {5, 128, 65},  {4, 129, 54},  {5, 129, 54},  {4, 130, 58},  {5, 130, 58},
    {5, 138, 257}, {5, 152, 145}, {5, 155, 239}, {5, 173, 281}, {5, 187, 349}, {5, 192, 386},
    // The older family's (KV2700, KV4700, KV380) Ethernet power and status
    // text, tried first: their catalogues hold the planner's summary
    // settings at 50 and 55, the other models' lack these.
    {5, 110, 110}, {5, 115, 115},
    // The Advanced page's routing, packet, drive, SDC, RS-232 power and
    // files manager settings; the router flag is 5 as the planner writes it.
    {5, 131, 5},   {5, 132, 62},  {5, 133, 63},  {5, 134, 64},  {5, 135, 66},  {5, 136, 67},  {5, 10, 410},
    // The Ethernet page's power mode, subnet mask, gateway and status text:
    // the mask is 53 and the gateway 52, as the planner writes them.
    {4, 110, 50},  {5, 110, 50},  {4, 112, 53},  {5, 112, 53},  {4, 113, 52},  {5, 113, 52},  {4, 115, 55},
    {5, 115, 55},
    // The JX294 page's versions, serial number, mode, network, subnets,
    // frequency key, power, repeater flag and repeater use.
    {5, 156, 240}, {5, 157, 241}, {5, 158, 242}, {5, 159, 243}, {5, 160, 244}, {5, 162, 246}, {5, 163, 247},
    {5, 164, 248}, {5, 165, 249}, {5, 166, 250}, {5, 168, 252}, {5, 169, 253}, {5, 170, 254},
    // The JX271 page's radio on/off, model, protocol, power mode, retry
    // level, hop sequence and neighbour table.
    {5, 171, 290}, {5, 172, 291}, {5, 174, 292}, {5, 175, 293}, {5, 176, 294}, {5, 177, 295}, {5, 179, 297},
    // The GOES page's transmitter status.
    {5, 193, 388},
    // The TLS page's status, connection limit, key password, certificate and SFTP keys.
    {5, 150, 146}, {5, 151, 147}, {5, 153, 148}, {5, 154, 149}, {5, 194, 150}, {5, 195, 151},
    // The PPP page's status text.
    {5, 126, 59},
    // The QR I/O IP page's first interface's mask and gateway, the enable
    // flags, the status text and the second interface.
    {5, 117, 117}, {5, 118, 118}, {5, 119, 119}, {5, 120, 120}, {5, 122, 122}, {5, 123, 123}, {5, 124, 124},
    // The Cellular page's modem, APN, status and ping keep-alive settings.
    {5, 180, 180}, {5, 181, 181}, {5, 184, 184}, {5, 185, 185}, {5, 186, 186}, {5, 188, 188}, {5, 189, 189},
    {5, 190, 190},
    // The Wi-Fi page's network name, passwords, EAP user and method, status
    // text and the interface's address, mask and gateway.
    {5, 139, 258}, {5, 140, 259}, {5, 141, 260}, {5, 142, 261}, {5, 143, 262}, {5, 144, 263}, {5, 146, 264},
    {5, 147, 265}, {5, 148, 266},
    // The Datalogger page's identity and security settings: the serial
    // number, the Pelgram address and the security codes keep their
    // identifiers in every catalogue; the encryption key moved to 96 when
    // 5 became the router flag (major 5); the Pelgram/TCP password came with
    // the network settings.
    {2, 1, 1},     {3, 1, 1},     {4, 1, 1},     {5, 1, 1},     {2, 3, 3},     {3, 3, 3},     {4, 3, 3},
    {5, 3, 3},     {2, 4, 4},     {3, 4, 4},     {4, 4, 4},     {5, 4, 4},     {2, 5, 5},     {3, 5, 5},
    {4, 5, 5},     {5, 5, 96},    {4, 114, 140}, {5, 114, 140},
    // Each port's baud rate, beacon and verify intervals, neighbours and
    // configuration: 400 above the common identifier.
    {4, 6, 406}, {4, 7, 407}, {4, 8, 408}, {4, 9, 409}, {4, 11, 411}, {4, 12, 412}, {4, 13, 413}, {4, 14, 414},
    {4, 15, 415}, {4, 16, 416}, {4, 17, 417}, {4, 18, 418}, {4, 19, 419}, {4, 20, 420}, {4, 21, 421}, {4, 22, 422},
    {4, 24, 424}, {4, 25, 425}, {4, 26, 426}, {4, 28, 428}, {4, 29, 429}, {4, 30, 430}, {4, 32, 432}, {4, 33, 433},
    {4, 34, 434}, {4, 36, 436}, {4, 37, 437}, {4, 38, 438}, {4, 39, 439}, {4, 40, 440}, {4, 41, 441}, {4, 42, 442},
    {4, 43, 443}, {4, 49, 449}, {4, 50, 450}, {4, 51, 451}, {4, 52, 452}, {4, 53, 453}, {4, 54, 454}, {4, 55, 455},
    {4, 56, 456}, {4, 57, 457}, {4, 58, 458}, {4, 59, 459}, {4, 60, 460}, {4, 61, 461}, {4, 62, 462}, {4, 63, 463},
    {4, 64, 464}, {4, 65, 465}, {4, 66, 466}, {4, 67, 467}, {4, 68, 468}, {4, 69, 469}, {4, 70, 470}, {4, 71, 471},
    {4, 72, 472}, {4, 73, 473}, {4, 74, 474}, {4, 75, 475}, {4, 76, 476}, {4, 77, 477}, {4, 78, 478}, {4, 79, 479},
    {4, 80, 480}, {4, 81, 481}, {4, 82, 482}, {4, 83, 483}, {4, 84, 484}, {4, 85, 485}, {4, 86, 486}, {4, 87, 487},
    {4, 88, 488}, {4, 89, 489}, {4, 90, 490}, {4, 91, 491}, {4, 92, 492}, {4, 93, 493}, {4, 94, 494}, {4, 95, 495},
    {4, 96, 496}, {4, 97, 497}, {4, 98, 498}, {4, 99, 499}, {4, 100, 500}, {4, 101, 501}, {4, 102, 502},
    {4, 103, 503}, {4, 104, 504}, {4, 105, 505}, {4, 106, 506}, {4, 107, 507}, {4, 108, 508}, {4, 109, 509},
    {5, 6, 406}, {5, 7, 407}, {5, 8, 408}, {5, 9, 409}, {5, 11, 411}, {5, 12, 412}, {5, 13, 413}, {5, 14, 414},
    {5, 15, 415}, {5, 16, 416}, {5, 17, 417}, {5, 18, 418}, {5, 19, 419}, {5, 20, 420}, {5, 21, 421}, {5, 22, 422},
    {5, 24, 424}, {5, 25, 425}, {5, 26, 426}, {5, 28, 428}, {5, 29, 429}, {5, 30, 430}, {5, 32, 432}, {5, 33, 433},
    {5, 34, 434}, {5, 36, 436}, {5, 37, 437}, {5, 38, 438}, {5, 39, 439}, {5, 40, 440}, {5, 41, 441}, {5, 42, 442},
    {5, 43, 443}, {5, 49, 449}, {5, 50, 450}, {5, 51, 451}, {5, 52, 452}, {5, 53, 453}, {5, 54, 454}, {5, 55, 455},
    {5, 56, 456}, {5, 57, 457}, {5, 58, 458}, {5, 59, 459}, {5, 60, 460}, {5, 61, 461}, {5, 62, 462}, {5, 63, 463},
    {5, 64, 464}, {5, 65, 465}, {5, 66, 466}, {5, 67, 467}, {5, 68, 468}, {5, 69, 469}, {5, 70, 470}, {5, 71, 471},
    {5, 72, 472}, {5, 73, 473}, {5, 74, 474}, {5, 75, 475}, {5, 76, 476}, {5, 77, 477}, {5, 78, 478}, {5, 79, 479},
    {5, 80, 480}, {5, 81, 481}, {5, 82, 482}, {5, 83, 483}, {5, 84, 484}, {5, 85, 485}, {5, 86, 486}, {5, 87, 487},
    {5, 88, 488}, {5, 89, 489}, {5, 90, 490}, {5, 91, 491}, {5, 92, 492}, {5, 93, 493}, {5, 94, 494}, {5, 95, 495},
    {5, 96, 496}, {5, 97, 497}, {5, 98, 498}, {5, 99, 499}, {5, 100, 500}, {5, 101, 501}, {5, 102, 502},
    {5, 103, 503}, {5, 104, 504}, {5, 105, 505}, {5, 106, 506}, {5, 107, 507}, {5, 108, 508}, {5, 109, 509},
};

// The KV690 and KV640 agree on these rows.
#define TEV_KV6XX_ROWS                                                                                               \
    {1, 0, 2}, {1, 2, 5}, {1, 111, 84}, {1, 125, 40}, {1, 127, 102}, {1, 128, 101}, {1, 129, 100}, {1, 130, 103},     \
        {1, 112, 85}, {1, 113, 86}, {1, 115, 87},                                                                   \
        {1, 137, 312}, {1, 138, 301}, {1, 152, 145}, {1, 173, 213}, {1, 187, 520}, {1, 187, 632}, {1, 192, 700},   \
        {1, 1, 4}, {1, 3, 6}, {1, 4, 7}, {1, 5, 8}, {1, 114, 104},                                                   \
        {1, 6, 406}, {1, 7, 407}, {1, 8, 408}, {1, 9, 409}, {1, 39, 439}, {1, 40, 440}, {1, 41, 441},                \
        {1, 42, 442}, {1, 43, 443}, {1, 44, 444}, {1, 45, 445}, {1, 46, 446}, {1, 47, 447}, {1, 48, 448},            \
        {1, 49, 449}, {1, 50, 450}, {1, 51, 451}, {1, 52, 452}, {1, 53, 453}, {1, 91, 491}, {1, 92, 492},            \
        {1, 93, 493}

// The KV690 and KV640 agree on the JX271 page's radio on/off, model,
// protocol, power mode, retry level, hop sequence (two candidates) and
// neighbour table, and on the GOES page's transmitter status.
#define TEV_KV6XX_RADIO_ROWS                                                                                         \
    {1, 171, 210}, {1, 172, 211}, {1, 174, 214}, {1, 175, 215}, {1, 176, 216}, {1, 177, 217}, {1, 178, 218},        \
        {1, 179, 219}, {1, 193, 701}

// The KV690 alone has the Ethernet power mode, the Advanced page's settings
// and the TLS page's other settings.
const CommonSettingRow kv690_rows[] = {
    TEV_KV6XX_ROWS, {1, 110, 83}, {1, 131, 105}, {1, 132, 106}, {1, 133, 107}, {1, 134, 108}, {1, 135, 109},
    {1, 136, 110},  {1, 10, 410}, {1, 150, 146}, {1, 151, 147}, {1, 153, 148}, {1, 154, 149}, {1, 194, 150},
    {1, 195, 151},
    TEV_KV6XX_RADIO_ROWS,
    // The Wi-Fi page's settings beside its configuration.
    {1, 139, 302}, {1, 140, 303}, {1, 141, 304}, {1, 142, 305}, {1, 143, 306}, {1, 144, 307}, {1, 146, 308},
    {1, 147, 309}, {1, 148, 310},
    // The Cellular page's APN and status settings (no modem switch, no ping
    // keep-alive).
    {1, 181, 521}, {1, 184, 524}, {1, 185, 525}, {1, 186, 526}, {1, 190, 530},
};
const CommonSettingRow kv640_rows[] = {TEV_KV6XX_ROWS, TEV_KV6XX_RADIO_ROWS};

#undef TEV_KV6XX_RADIO_ROWS
#undef TEV_KV6XX_ROWS

// The TORVEX 12 and TORVEX 7 agree on the identity, security and port rows.
#define TEV_TORVEX_ROWS                                                                                             \
    {5, 1, 1},     {5, 3, 3},     {5, 4, 4},     {5, 5, 5},     {5, 114, 140},                                      \
    {5, 11, 411}, {5, 12, 412}, {5, 13, 413}, {5, 14, 414}, {5, 15, 415}, {5, 16, 416}, {5, 17, 417}, {5, 18, 418}, \
    {5, 19, 419}, {5, 20, 420}, {5, 21, 421}, {5, 22, 422}, {5, 24, 424}, {5, 25, 425}, {5, 26, 426}, {5, 28, 428}, \
    {5, 29, 429}, {5, 30, 430}, {5, 32, 432}, {5, 33, 433}, {5, 34, 434}, {5, 36, 436}, {5, 37, 437}, {5, 38, 438}, \
    {5, 39, 439}, {5, 40, 440}, {5, 41, 441}, {5, 42, 442}, {5, 43, 443}, {5, 49, 449}, {5, 50, 450}, {5, 51, 451}, \
    {5, 52, 452}, {5, 53, 453}, {5, 54, 454}, {5, 55, 455}, {5, 56, 456}, {5, 57, 457}, {5, 58, 458}, {5, 59, 459}, \
    {5, 60, 460}, {5, 61, 461}, {5, 62, 462}, {5, 63, 463}, {5, 88, 488}, {5, 89, 489}, {5, 90, 490}

const CommonSettingRow torvex12_rows[] = {
    {5, 0, 0},     {5, 2, 2},     {5, 111, 51},  {5, 116, 89},  {5, 125, 56},  {5, 127, 60},  {5, 128, 65},
    {5, 129, 54},  {5, 130, 58},  {5, 138, 257}, {5, 152, 145}, {5, 187, 349}, {5, 192, 386}, {5, 192, 387},
    {5, 110, 50},  {5, 112, 52},  {5, 113, 53},  {5, 115, 55},
    {5, 131, 61},  {5, 132, 62},  {5, 133, 63},  {5, 134, 64},  {5, 135, 66},  {5, 136, 67},  {5, 10, 410},
    {5, 150, 146}, {5, 151, 147}, {5, 153, 148}, {5, 154, 149}, {5, 194, 150}, {5, 195, 151},
    {5, 117, 117}, {5, 118, 118}, {5, 119, 119},
    // The GOES page's transmitter status.
    {5, 193, 388},
    TEV_TORVEX_ROWS,
};

const CommonSettingRow torvex7_rows[] = {
    {5, 0, 0},    {5, 2, 2},     {5, 111, 51},  {5, 116, 89},  {5, 125, 56},  {5, 127, 60}, {5, 128, 65},
    {5, 129, 54}, {5, 130, 58},  {5, 138, 257}, {5, 152, 145}, {5, 187, 349}, {5, 192, 386},
    TEV_TORVEX_ROWS,
};

#undef TEV_TORVEX_ROWS

} // namespace

std::span<const CommonSettingRow> common_setting_rows(CommonSettingMap map)
{
    switch (map) {
    case CommonSettingMap::main: return main_rows;
    case CommonSettingMap::kv690: return kv690_rows;
    case CommonSettingMap::torvex12: return torvex12_rows;
    case CommonSettingMap::torvex7: return torvex7_rows;
    case CommonSettingMap::kv640: return kv640_rows;
    }
    return {};
}

std::vector<uint2> common_setting_ids(CommonSettingMap map, uint1 major_version, int4 common_id)
{
    std::vector<uint2> ids;
    for (const CommonSettingRow& row : common_setting_rows(map)) {
        if (row.major_version == major_version && row.common_id == common_id)
            ids.push_back(row.setting_id);
    }
    return ids;
}

} // namespace Tev::Tunevo
