/*
 * Checks that the displayed name carries the right kind word: class by default, struct where the
 * type says so, none for int and pointers. demangled_name alone adds no kind.
 */
#include "platform/type_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tev::Xml {
class Element {};
} // namespace Tev::Xml

namespace Tev::VibratingWire {
struct spectrum_type {
    // Read by type_display_name; without it this type would be shown as "class", since type_info
    // does not tell the two apart.
    static constexpr bool tev_is_struct = true;
};
} // namespace Tev::VibratingWire

namespace {
template <typename T>
class Holder {};
} // namespace

TEST(TypeName, KindAndQualifiedName)
{
    using Tev::Platform::type_display_name;
    struct Case {
        std::string got;
        std::string expected;
    } cases[] = {
        {type_display_name<Tev::Xml::Element>(), "class Tev::Xml::Element"},
        {type_display_name<Tev::VibratingWire::spectrum_type>(), "struct Tev::VibratingWire::spectrum_type"},
        {type_display_name<Holder<int>>(), "class (anonymous namespace)::Holder<int>"},
        {type_display_name<int>(), "int"},
        {type_display_name<double*>(), "double*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
    EXPECT_EQ(Tev::Platform::demangled_name(typeid(Tev::Xml::Element)), "Tev::Xml::Element");
}
