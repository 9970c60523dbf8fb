// The built-in modem list: the same text as the test folder's copy, read
// entry by entry as the golden list the Python splitter made from that
// copy, the entries the pages rely on, the look-up, and the reader's rules
// on texts of our own.
#include "rezevud/models/phone/modem_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Tev::StrAsc;

// Reads a whole file as raw bytes. Binary mode keeps CR LF pairs as they are, so the result can be
// compared byte for byte with a text held in memory. A file that can't be opened gives an empty
// string, which then fails the caller's comparison.
std::string file_text(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// One entry as the golden list writes it: name, reset and init joined by tabs. Both tabs are there
// even when a field is empty, so an entry A with reset 1 and no init reads "A", tab, "1", tab.
std::string line_of(const ModemType& entry)
{
    return std::string(entry.name.c_str()) + "\t" + entry.reset.c_str() + "\t" + entry.init.c_str();
}

// The list is empty until load_modem_types fills it, once: a second call
// reads nothing again. (Each case runs in a process of its own.)
TEST(ModemTypes, LoadingFillsTheEmptyListOnceFromTheBuiltInText)
{
    EXPECT_TRUE(modem_types().empty()) << "nothing is read before the load";
    load_modem_types();
    const std::vector<ModemType>& list = modem_types();
    ASSERT_EQ(list.size(), 83u);
    // The address of the first entry is kept because a size of 83 alone would not show a list that
    // was emptied and filled again.
    const ModemType* first = list.data();
    load_modem_types();
    EXPECT_EQ(modem_types().size(), 83u);
    EXPECT_EQ(modem_types().data(), first) << "the loaded entries stay as they are";
}

TEST(ModemTypes, TheBuiltInTextReadsAsTheGoldenList)
{
    EXPECT_EQ(std::string(built_in_modem_list), file_text(TEV_TEST_DIR "/modem_list.ini"));
    std::istringstream golden(file_text(TEV_TEST_DIR "/modem_list_golden.txt"));
    std::vector<std::string> want;
    // The split drops the LF only. A golden file saved with CR LF would leave a CR on each wanted
    // line and the entries would no longer match.
    for (std::string line; std::getline(golden, line);)
        want.push_back(line);
    load_modem_types();
    const std::vector<ModemType>& list = modem_types();
    ASSERT_EQ(list.size(), 83u);
    // This must stop the case when the sizes differ, since the loop below indexes both lists with
    // the same i.
    ASSERT_EQ(want.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(line_of(list[i]), want[i]) << "entry " << i + 1;
    // One list: the same each time.
    EXPECT_EQ(&modem_types(), &list);
}

TEST(ModemTypes, TheEntriesThePagesRelyOn)
{
    load_modem_types();
    const std::vector<ModemType>& list = modem_types();
    ASSERT_EQ(list.size(), 83u);
    EXPECT_EQ(line_of(list[0]), "<default modem>\t&F\tV1&C1&D2");
    EXPECT_EQ(line_of(list[1]), "<default pre-fax 2400 baud (or less) modem>\tZ\tE1Q0V1");
    // Positions count from 0 and profile names from 1, so list[71] is "Modem profile 72" and
    // list[34] is "Modem profile 35".
    EXPECT_EQ(line_of(list[71]), "Modem profile 72\t&F1\t&B1V1X3");
    EXPECT_EQ(line_of(list[34]), "Modem profile 35\t&S\t\\J1");
    EXPECT_EQ(line_of(list[52]), "Modem profile 53\t&F\tC1&D2\\Q3%E%C1");
    // These numbers count from 1, so 25 stands for list[24]. Each of the six has the reset "&F"
    // and an empty init, which must stay empty and not take a neighbour's value.
    for (int entry : {25, 27, 38, 39, 59, 73}) {
        EXPECT_EQ(std::string(list[std::size_t(entry - 1)].reset.c_str()), "&F") << entry;
        EXPECT_EQ(std::string(list[std::size_t(entry - 1)].init.c_str()), "") << entry;
    }
    // A reader that cut lines at the LF alone would leave a CR at the end of a field. The end
    // marker's section must not turn up as a modem either.
    for (const ModemType& entry : list) {
        EXPECT_EQ(std::string(entry.name.c_str()).find('\r'), std::string::npos);
        EXPECT_EQ(std::string(entry.init.c_str()).find('\r'), std::string::npos);
        EXPECT_NE(entry.name, StrAsc("Supported Modem List"));
    }
}

TEST(ModemTypes, FindingANameIgnoresLetterCaseButNotLength)
{
    struct Case {
        const char* name;
        const char* found;   // null: none
    };
    // "Modem profile 7" is the start of "Modem profile 72", so a comparison of beginnings could
    // return the wrong entry. A trailing blank or a missing ">" is enough for no match.
    const Case cases[] = {
        {"<default modem>", "<default modem>"},
        {"<DEFAULT MODEM>", "<default modem>"},
        {"modem PROFILE 72", "Modem profile 72"},
        {"Modem profile 7", "Modem profile 7"},
        {"Modem profile 72 ", nullptr},
        {"<default modem", nullptr},
        {"", nullptr},
        {"Supported Modem List", nullptr},
    };
    for (const Case& c : cases) {
        // The case never calls load_modem_types, so with a process of its own the names are found
        // only if the look-up sees to the loading itself.
        const ModemType* found = find_modem_type(c.name);
        if (c.found == nullptr) {
            EXPECT_EQ(found, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(std::string(found->name.c_str()), c.found);
    }
}

TEST(ModemTypes, TheReadersRulesOnOtherTexts)
{
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> entries;
    };
    // In the first row RESET=1 is replaced by reset=2, Speed is passed over and init=3 is kept,
    // giving A, 2, 3. In the second row the blanks inside the brackets and around x belong to the
    // values.
    const Case cases[] = {
        {"keys in any case, a later key wins, others ignored",
         "[A]\r\nRESET=1\r\nreset=2\r\nSpeed=9\r\ninit=3\r\n", {"A\t2\t3"}},
        {"nothing trimmed", "[ B ]\r\nReset= x \r\nInit=\r\n", {" B \t x \t"}},
        {"the end marker in any case stops the reading",
         "[A]\r\nReset=1\r\n[supported MODEM list]\r\nModem1=A\r\n[C]\r\nReset=2\r\n", {"A\t1\t"}},
        {"a line starting with = skips to the next section",
         "[A]\r\n=junk\r\nReset=lost\r\n[B]\r\nInit=i\r\n", {"A\t\t", "B\t\ti"}},
        {"LF alone ends a line too", "[A]\nReset=r\nInit=i", {"A\tr\ti"}},
        {"text before the first section is ignored", "Reset=x\r\n[A]\r\n", {"A\t\t"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // The length is passed without the closing zero. The LF-only row ends in "Init=i" with no
        // line end, so the last line has to count even when the text simply stops.
        for (const ModemType& entry : read_modem_types(c.text, uint4(std::strlen(c.text))))
            got.push_back(line_of(entry));
        EXPECT_EQ(got, c.entries) << c.what;
    }
}

} // namespace
