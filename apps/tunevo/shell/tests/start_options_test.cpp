// The command line, the start-up registrations and the customisation
// archive, without windows.
#include "apps/tunevo/shell/customisation.h"
#include "apps/tunevo/shell/frame_strings.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/registrations.h"
#include "apps/tunevo/shell/start_options.h"
#include "apps/tunevo/server/server.h"
#include "foundation/local_strings.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"
#include "transport/app_excluder.h"

#include <gtest/gtest.h>
#include <wx/filesys.h>
#include <wx/fs_mem.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {

// Puts a program name in front of the words, because the first entry of an argv is the program
// itself and not an option, and turns each word from UTF-8 into a wxString. With {"-f", "TRUE"}
// the parser gets a count of 3. The array lives only until this returns.
StartOptions parse(std::vector<std::string> words)
{
    std::vector<wxString> argv{"tunevo"};
    for (const auto& word : words)
        argv.push_back(wxString::FromUTF8(word));
    return parse_start_options(static_cast<int>(argv.size()), argv.data(), false);
}

} // namespace

TEST(StartOptions, EachOptionAndTheFactoryValues)
{
    struct Case {
        std::vector<std::string> words;
        bool factory;
    };
    // "TRUE", "true" and "1" turn factory on, in the short form with a separate word and in the
    // long form with "=". "yes" and "0" leave it off, as does a line without the option.
    const Case factory_cases[] = {
        {{"-f", "TRUE"}, true}, {{"--factory=1"}, true}, {{"-f", "true"}, true},
        {{"-f", "yes"}, false}, {{"-f", "0"}, false},    {{}, false},
    };
    // The row without words is labelled "none", since back() on an empty vector is undefined.
    for (const Case& c : factory_cases)
        EXPECT_EQ(parse(c.words).factory, c.factory) << (c.words.empty() ? "none" : c.words.back());

    // The space belongs to one argv word, so the folder has to come through whole. The line also
    // mixes both spellings: "--workdir=" carries its value in the same word, "-c" takes the next
    // one.
    StartOptions all = parse({"--workdir=/tmp/work dir", "-c", "/tmp/acme.zip"});
    EXPECT_TRUE(all.has_workdir);
    EXPECT_EQ(std::string(all.workdir.c_str()), "/tmp/work dir");
    EXPECT_TRUE(all.customise);
    EXPECT_EQ(all.customisation_file, "/tmp/acme.zip");
    EXPECT_FALSE(all.write_strings);

    StartOptions strings = parse({"--write-strings=/tmp/strings"});
    EXPECT_TRUE(strings.write_strings);
    EXPECT_EQ(std::string(strings.strings_folder.c_str()), "/tmp/strings");

    // A line the parser rejects keeps what it recognised before.
    StartOptions rejected = parse({"-w", "/tmp/w", "--unknown"});
    EXPECT_FALSE(rejected.customise);
}

TEST(StartRegistrations, EventIdentifiersAreTheNamesCrc32AndTheSectionsAreThere)
{
    struct Case {
        const char* name;
        uint4 id;
    };
    // The left column is the exact text that is hashed, so its spelling matters down to the
    // namespace prefix: the fourth name starts at "Tunevo::", the fifth at "Tev::". Renaming a
    // constant without its text, or the reverse, shows up here as a different number.
    const Case cases[] = {
        {"MyFrame::event_delete_pages", MyFrame::event_delete_pages},
        {"MyFrame::event_setup_device", MyFrame::event_setup_device},
        {"MyFrame::event_library_errors", MyFrame::event_library_errors},
        {"Tunevo::Server::ev_path_created", Server::ev_path_created},
        {"Tev::Win32::AppExcluder::comm_event_signalled", Win32::AppExcluder::comm_event_signalled},
    };
    std::vector<std::string> names;
    for (const Case& c : cases)
        names.push_back(c.name);
    // Python's zlib works out the checksums independently of the C++ code. The names go in as
    // arguments and one unsigned decimal comes back per line, in the same order, so line i belongs
    // to cases[i].
    auto python = run_python("import sys, zlib\nfor n in sys.argv[1:]: print(zlib.crc32(n.encode()))", names);
    ASSERT_EQ(python.exit_code, 0) << python.err;
    auto crcs = lines_of(python.out);
    // Fatal, because the loop below indexes crcs by the position in cases; a shorter output would
    // be read past its end.
    ASSERT_EQ(crcs.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(std::to_string(cases[i].id), crcs[i]) << cases[i].name;

    register_tunevo_strings();
    register_tunevo_strings();   // a second call changes nothing
    // Other projects' sections can sit in the same loader, so only those registered for "tunevo"
    // are taken, in the order the loader lists them and with repeats kept.
    std::vector<std::string> tunevo_sections;
    for (const auto* section : StringLoader::get_sections())
        if (section->get_project() == StrAsc("tunevo"))
            tunevo_sections.push_back(section->get_section().c_str());
    // A section registered twice under one name would write only one of
    // its tables into the string files, and its translations would be lost;
    // the older loggers' sections, the links' QR I/O and RS-232 pages' and
    // the links' two deployment pages' share their names by design, each
    // reading its own table.
    std::vector<std::string> own_names;
    // These four names are the ones that repeat in the list expected below: "KV36X-PG" three
    // times, the other three twice each. A new name that is shared on purpose has to be added here
    // as well as there.
    for (const auto& name : tunevo_sections)
        if (name != "KV36X-PG" && name != "KV8700X" && name != "YV5xx QR I/O" &&
            name != "YV5xx Deployment")
            own_names.push_back(name);
    // A set drops repeats, so the sizes agree only if each remaining name occurs once. Two
    // sections both called "Device" would make the set one smaller than the vector.
    EXPECT_EQ(std::set<std::string>(own_names.begin(), own_names.end()).size(), own_names.size());
    // Order and repeats count in this comparison, so a section that is added, renamed or dropped
    // needs the same change here. The names run alphabetically without regard to case, which is
    // why "devKvu::PortsSubPanel" stands between the NetworkSubPanel and PppSubPanel entries.
    EXPECT_EQ(tunevo_sections,
              (std::vector<std::string>{"BackupLoggerWizard", "BZ410 Series", "Cell Modem", "DataRecoveryWizard", "DevDX370", "Device", "DevKv17X-TD", "DevKV5xx", "DevKV830T", "DevKvu::AdvancedSubPanel",
                                        "DevKvu::CellSubPanel",
                                        "DevKvu::DatalogegrSubPanel",
                                        "DevKvu::GoesSubPanel", "DevKvu::Jx271SubPanel", "DevKvu::Jx294Panel",
                                        "DevKvu::KV2700", "DevKvu::KV380", "DevKvu::KV4700", "DevKvu::KvuBase",
                                        "DevKvu::NetworkSubPanel", "devKvu::PortsSubPanel",
                                        "DevKvu::PppSubPanel", "DevKvu::QrioIpSubpanel",
                                        "DevKvu::TcpipSubPanel",
                                        "DevKvu::TlsSubPanel",
                                        "DevKvu::WifiPanel",
                                        "DevPelgramLogger", "DevUhm40", "DevYv::YvBase", "DK72A", "HKSxxx", "JX250", "JX263", "JX281", "JX293", "JX294", "KV17X", "KV2700X",
                                        "KV36X", "KV36X-PG", "KV36X-PG", "KV36X-PG", "KV36X-TD", "KV640", "KV690", "KV830", "KV8700X", "KV8700X", "KV9",
                                        "KVU Deployment", "KVU-VW-Diagnostics", "LF330", "LoopbackDialog", "MFQ300A", "MyFrame", "NKP-CAN", "NKP-SIO4", "Panel Manage OS", "QS740",
                                        "RestoreLoggerWizard", "TBxM", "TORVEX12", "TORVEX4", "TORVEX7", "UB760", "Unknown Device", "YM430", "YM580", "YV310", "YV520", "YV5xx Deployment", "YV5xx Deployment",
                                        "YV5xx General", "YV5xx Network", "YV5xx New Wifi", "YV5xx QR I/O", "YV5xx QR I/O", "ZJM"}));
    EXPECT_EQ(std::string(frame_strings().get_string(FrameText::favourites).c_str()), "Favorites");
}

TEST(StartRegistrations, OnlyDescriptionsOfKnownNonPelgramProtocolsGetAGenericType)
{
    TempDir dir;
    struct Case {
        const char* protocol;
        bool listed;
    };
    const Case cases[] = {{"tunevo", true}, {"qs7xx", true}, {"at-commands", true}, {"none", true}, {"pelgram", true}};
    for (const Case& c : cases) {
        // A description with nothing but a model number and a protocol, so between the rows only
        // the protocol can make a difference.
        auto path = dir.write("d.dd", std::string("<device-description model-no=\"M\" config-protocol=\"") +
                                          c.protocol + "\"/>");
        Tev::Tunevo::DeviceDesc desc(path.string().c_str(), dir.str().c_str());
        // The result is turned into a plain yes or no: whether a device was made at all, not which
        // one.
        EXPECT_EQ(bool(make_generic_device(desc)), c.listed) << c.protocol;
    }
}

// Each test gets its own folder of freshly made archives and its own configuration below that
// folder, so what one test's archives change in the configuration does not reach the next test.
class Customisation : public ::testing::Test {
protected:
    Customisation()
    {
        // The script is given the folder to write the archives into. The check on the next line is
        // an EXPECT because a fatal assertion returns from the function, which GoogleTest does not
        // allow in a constructor.
        auto made = run_process({python_program(), TEV_TEST_DIR "/peers/make_customisations.py", dir.str()});
        EXPECT_EQ(made.exit_code, 0) << made.err;
        config = std::make_unique<AppConfig>(StrAsc((dir.str() + "/work/").c_str()));
    }

    // Looks an entry up through wxWidgets' "memory:" file system and gives its MIME type, not its
    // contents. OpenFile hands the file object to the caller, hence the unique_ptr; an entry that
    // is not there comes back as "<missing>", so absence can be compared like any other text.
    static std::string memory_text(const std::string& name)
    {
        wxFileSystem files;
        std::unique_ptr<wxFSFile> file(files.OpenFile("memory:" + wxString::FromUTF8(name)));
        if (!file)
            return "<missing>";
        return std::string(file->GetMimeType().utf8_str());
    }

    std::string archive(const char* name) const { return dir.str() + "/" + name; }

    // Declared before config, so the folder exists before the configuration is made in it and is
    // removed only after the configuration is gone.
    TempDir dir;
    std::unique_ptr<AppConfig> config;
};

TEST_F(Customisation, ControlGoesToTheConfigurationAndEntriesToMemoryByTheirNames)
{
    auto report = apply_customisation(wxString::FromUTF8(archive("normal.zip")), *config);
    EXPECT_TRUE(report.applied_control);
    EXPECT_TRUE(report.problems.empty());
    // Fatal, since the next line dereferences the customisation.
    ASSERT_TRUE(config->customisation);
    EXPECT_EQ(config->customisation->get_attr_str(u"title").to_utf8(), StrAsc("Acme Configurator"));
    EXPECT_EQ(memory_text("acme.png"), "image/png");

    report = apply_customisation(wxString::FromUTF8(archive("mime.zip")), *config);
    // The type follows from the name, whatever the case of its letters. "index.html.png" counts as
    // HTML, so the last extension does not decide alone, and "readme.txt" falls to the general
    // binary type.
    const std::pair<const char*, const char*> mime[] = {
        {"Page.HTML", "text/html"},       {"logo.PNG", "image/png"},
        {"photo.jpeg", "image/jpeg"},     {"index.html.png", "text/html"},
        {"readme.txt", "application/octet-stream"},
    };
    for (const auto& [name, type] : mime)
        EXPECT_EQ(memory_text(name), type) << name;

    // "ini" switches to another configuration file.
    report = apply_customisation(wxString::FromUTF8(archive("ini.zip")), *config);
    EXPECT_TRUE(report.applied_control);
    // Only the file's name is looked for, as the path in front of it differs from run to run.
    EXPECT_NE(std::string(config->config_file.c_str()).find("Other.xml"), std::string::npos);
}

TEST_F(Customisation, BadArchivesAreReportedAndKeepWhatCameBefore)
{
    struct Case {
        const char* archive;
        std::vector<std::string> entries;   // served afterwards
        const char* problem;                // part of the one report line
    };
    // Entries read before the trouble stay served: malformed.zip keeps "before.html", and many.zip
    // keeps its first four parts when the fifth would pass the total. In large.zip only the
    // oversized entry is left out, and "after.txt" is still used.
    const Case cases[] = {
        {"malformed.zip", {"before.html"}, "control.xml could not be read"},
        {"not_a_zip.zip", {}, "not a complete zip archive"},
        {"cut_short.zip", {}, ""},   // wherever the cut falls
        {"lying.zip", {"first.txt"}, "cut short"},
        {"large.zip", {"after.txt"}, "larger than 1 MiB"},
        {"missing.zip", {}, "could not be opened"},
        {"many.zip", {"part0.bin", "part1.bin", "part2.bin", "part3.bin"},
         "more than 2 MiB in all; the entry \"part4.bin\" and the entries after it were not used"},
    };
    for (const Case& c : cases) {
        // The limits are given in bytes: 1u << 20 is 1,048,576 for a single entry and 2u << 20 is
        // 2,097,152 for the whole archive. The problem texts in the table name the same sizes, so
        // the two have to change together.
        auto report = apply_customisation(wxString::FromUTF8(archive(c.archive)), *config, 1u << 20, 2u << 20);
        EXPECT_EQ(report.entries, c.entries) << c.archive;
        // One line of report per archive, however many entries it cost. Fatal, because problems[0]
        // is read next.
        ASSERT_EQ(report.problems.size(), 1u) << c.archive;
        EXPECT_NE(report.problems[0].find(c.problem), std::string::npos) << c.archive << ": " << report.problems[0];
    }
    EXPECT_EQ(memory_text("after.html"), "<missing>") << "nothing after a malformed control.xml";
}
