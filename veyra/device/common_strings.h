// The texts of the device transactions: the outcome texts they share
// (section "Veyra::Device::CommonStrings") and their own sections, all of
// project "veyratools", handed to the shared library's sections by one
// explicit call.
#pragma once

#include "foundation/events.h"
#include "foundation/local_strings.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "veyra/outcome_texts.h"

#include <initializer_list>
#include <ostream>

namespace Veyra::Device {

extern const char* const section_common;
extern const char* const section_file_sender;
extern const char* const section_file_controller;
extern const char* const section_program_stats;
extern const char* const section_logger_query;
extern const char* const section_logger_query_file;
extern const char* const section_settings_overrider;
extern const char* const section_clock_setter;
extern const char* const section_table_resetter;
extern const char* const section_table_defs_refresher;
extern const char* const section_comm_resource_manager;
extern const char* const section_variable_setter;
extern const char* const section_variable_getter;
extern const char* const section_program_file_sender;
extern const char* const section_logger_query_ex;

// Hands the English tables of this module's sections over (programs call it
// at start-up beside the sections' registration; idempotent).
void supply_texts();
// One of this module's sections, its texts supplied.
const Tev::LocalStringLoader& section(const char* name);

// An outcome's text in a table (outcome_texts.h) of this module: an entry
// of one of its sections, a text of its own, or (section null) the device
// base's text of an object failure code.
using Veyra::OutcomeText;

// Writes the text the table gives the outcome; the unknown-failure text for
// an outcome it does not list.
void format_outcome_text(std::ostream& out, uint4 outcome, std::initializer_list<OutcomeText> texts);

class CommonStrings {
public:
    enum id_type {
        success = 1,
        comm_failed = 2,
        comm_disabled = 3,
        logger_security_blocked = 4,
        invalid_table_definitions = 5,
        aborted_by_user = 6,
        logger_locked = 7,
        no_tables = 8,
        file_io_failed = 9,
        invalid_collect_area = 10,
        device_shut_down = 11,
        invalid_file_name = 12,
        network_locked = 13,
    };
    static const StrAsc& get(uint4 id);
    static void format(std::ostream& out, uint4 id) { out << get(id).c_str(); }
};

} // namespace Veyra::Device
