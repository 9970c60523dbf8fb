// The planner's string sections (project "Plotwise", text version "2.15"):
// one per class with user texts, made by register_texts() at program start
// and on first use by text(), so a program, a test or a tool that forgot the
// call still gets its texts.
#pragma once

#include "foundation/local_strings.h"

#include <cstddef>

namespace Tev::Rezevud {

inline constexpr const char* strings_project = "Plotwise";
inline constexpr const char* strings_version = "2.15";

// The section names.
inline constexpr const char* section_model = "Tev::Rezevud::Model";
inline constexpr const char* section_station = "Tev::Rezevud::Station";
inline constexpr const char* section_todo_item = "Tev::Rezevud::TodoItemBase";
inline constexpr const char* section_tunevo_todo_item = "Tunevo Based Todo Item";
inline constexpr const char* section_device_factory = "DeviceFactory";
inline constexpr const char* section_send_file_activity = "Send File Activity";
// Spelled as the string files know it (their key), odd capital and all.
inline constexpr const char* section_pelgram_network = "Tev::REzevud::PelgramNetwork";
inline constexpr const char* section_rs232 = "Rs232StackMember";
// The text ids of those two sections.
namespace PelgramNetworkText {
inline constexpr uint4 no_route = 1, island = 2, and_more = 3, island_and_one = 4, island_and_one_station = 5,
                       unreached = 6, unreached_from_one = 7, unreached_from_station = 8;
} // namespace PelgramNetworkText
namespace Rs232Text {
inline constexpr uint4 null_modem_note = 1, page_title = 2, baud_rate_label = 3, baud_rate_help = 4,
                       connects_at = 5;
} // namespace Rs232Text
inline constexpr const char* section_radio_network = "RF Spread Spectrum";
inline constexpr const char* section_qrio = "Tev::Rezevud::QrioStackMember";
inline constexpr const char* section_repeater_radio = "Repeater Radio Stack Member";

// The sections of a source file: each name with its English table, made into
// loaders (project "Plotwise", version "2.15") when the set is built and kept
// for the life of the process.
struct SectionRows {
    const char* name;
    const LocalStringLoader::EnglishRow* rows;
};

class SectionSet {
public:
    SectionSet(const SectionRows* tables, std::size_t count);
    SectionSet(const SectionSet&) = delete;
    SectionSet& operator=(const SectionSet&) = delete;

    // The section of the name; null when the set has none.
    const LocalStringLoader* find(const char* name) const;

private:
    const SectionRows* tables;
    std::size_t count;
    LocalStringLoader** loaders;
};

// Registers the sections of this module (idempotent).
void register_texts();

// A section of this module, registered first when needed; an unknown name
// throws std::invalid_argument.
const LocalStringLoader& section(const char* name);

// The text id of a section (the English text, or its translation).
const StrAsc& text(const char* section_name, uint4 id);

// The model's text number (0 to 5), kept one higher in its section because a
// row with id 0 ends a table.
const StrAsc& model_text(uint4 number);
// The model's text numbers.
namespace ModelText {
inline constexpr uint4 no_station_with_id = 0, no_station_with_name = 1, stations_not_in_model = 2,
                       stations_already_linked = 3, no_free_pelgram_address = 4, port_has_all_links = 5,
                       activity_held_already = 6;
} // namespace ModelText
// Its row in the section, for a text with placeholders.
inline constexpr uint4 model_text_number(uint4 number) { return number + 1; }

} // namespace Tev::Rezevud
