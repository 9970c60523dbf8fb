#include "foundation/event_names.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using Tev::Event;
using Tev::register_event_type;

// A constant, so a class may hold its ids as constexpr members.
static_assert(register_event_type("Veyra::Device::SettingsEnumerator", "event_started") ==
              Event::register_type("Veyra::Device::SettingsEnumerator::event_started"));

TEST(EventNames, AreTheClassNameAndTheEventJoinedByTwoColons)
{
    struct Row {
        const char* class_name;
        const char* event;
        const char* whole;
    } const rows[] = {
        {"Veyra::Harvex::SettingsEnumerator", "event_setting_changed",
         "Veyra::Harvex::SettingsEnumerator::event_setting_changed"},
        {"A", "b", "A::b"},
        {"", "event", "::event"},
        {"Class", "", "Class::"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(register_event_type(row.class_name, row.event), Event::register_type(row.whole)) << row.whole;
}

TEST(EventNames, AJoinedNameBeyondTheBufferIsRefused)
{
    std::string const class_name(250, 'c');
    EXPECT_EQ(register_event_type(class_name, "abcd"), Event::register_type(class_name + "::abcd"));   // 256
    EXPECT_THROW(register_event_type(class_name, "abcde"), std::length_error);
}
