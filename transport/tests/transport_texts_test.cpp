#include "transport/transport_texts.h"

#include "foundation/veyratools_strings.h"

#include <gtest/gtest.h>

namespace {

// The program's one call puts the transport's texts in their sections before
// anything has asked for them, so the English string files hold them.
TEST(TransportTexts, OneCallSuppliesBothSections)
{
    using Tev::Veyratools::section;
    EXPECT_TRUE(section("Tev::SocketAddress").get_strings().empty()) << "nothing has asked yet";
    Tev::supply_transport_texts();
    EXPECT_EQ(section("Tev::SignedJsonStrings").get_string(3), "Invalid signed envelope signature");
    EXPECT_EQ(section("Tev::SignedJsonStrings").get_strings().size(), 3u);
    EXPECT_EQ(section("Tev::SocketAddress").get_string(6), "invalid address syntax");
    EXPECT_EQ(section("Tev::SocketAddress").get_string(7), "The name \"%1%\" does not resolve to an address: %2%");
    EXPECT_EQ(section("Tev::SocketAddress").get_string(8), "The connection was refused: no server listens on port %1% of %2%");
    EXPECT_EQ(section("Tev::SocketAddress").get_strings().size(), 9u);
}

} // namespace
