/*
 * Kills child processes with fatal signals and reads the report they leave behind. The helpers run
 * in the child of a death test: they name the report file, install the handlers, open scopes and
 * raise the signal. The parent then matches the whole file, so that a missing header, an extra
 * line or a second scope's text fails the test. The last test checks the header and the opening of
 * a report file without any signal.
 */
#include "platform/fault_report.h"

#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <regex>
#include <string>

using namespace Tev::Platform;

namespace {

struct Note {
    const char* text;
    std::uint64_t number;
};

void write_note(FaultWriter& out, const void* context)
{
    // The scope hands its context over untyped, so this must be the type that fault_in_scope
    // passes. With 4660 the line ends in "4660 0x1234 0x1234 cut": hex writes bare digits, pointer
    // brings its own 0x, and the length 3 cuts "cut here" short.
    const auto* note = static_cast<const Note*>(context);
    out.text(note->text).text(" ").dec(note->number).text(" 0x").hex(note->number).text(" ");
    out.pointer(note->number).text(" ").text("cut here", 3).text("\n");
}

void write_outer(FaultWriter& out, const void*) { out.text("outer scope\n"); }

// Faults inside two nested scopes; only the inner one reports.
void fault_in_scope(const std::string& path, const char* name, int signal_number)
{
    set_fault_report_path(path);
    install_fault_handlers();
    FaultScope outer(&write_outer, nullptr);
    // Declared before the inner scope, so that it is destroyed after it and the scope's pointer
    // stays valid throughout.
    Note note{name, 4660};
    FaultScope inner(&write_note, &note);
    // Should the signal not kill, the function returns and the death test fails because its
    // statement did not die.
    std::raise(signal_number);
}

void fault_outside_scopes(const std::string& path)
{
    set_fault_report_path(path);
    install_fault_handlers();
    std::raise(SIGSEGV);
}

std::string asctime_of(std::time_t t)
{
    char buffer[64];
    std::tm local{};
    localtime_r(&t, &local);
    // %e pads a one-digit day with a space, as asctime does, and the newline belongs to the form
    // too.
    std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y\n", &local);
    return buffer;
}

} // namespace

TEST(FaultReportDeathTest, AFatalSignalInsideAScopeAppendsTheReportAndStillKills)
{
    struct Row {
        int signal_number;
        const char* name;
    };
    const Row rows[] = {{SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}};
    for (const Row& row : rows) {
        // A new folder for each row: reports are appended, and the match below allows exactly one.
        Tev::Testing::TempDir dir;
        std::string path = (dir / "tool.rpt").string();
        std::time_t before = std::time(nullptr);
        // Forked, so that the child writes where the parent looks.
        EXPECT_DEATH(fault_in_scope(path, row.name, row.signal_number), "") << row.name;
        std::time_t after = std::time(nullptr);
        std::string report = Tev::Testing::read_file(path);
        std::string expected_tail = std::string(row.name) + " 4660 0x1234 0x1234 cut\n";
        // A dot does not match a newline here, so the group takes the rest of the time line
        // together with its newline, which is what asctime_of returns.
        std::regex shape("\n\n/{60}\nCurrent time: (.*\n)" + expected_tail);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(report, match, shape)) << row.name << ":\n" << report;
        bool time_matches = false;
        // The child took its time somewhere between the two readings, so each second of that span
        // is tried.
        for (std::time_t t = before; t <= after + 1; ++t)
            time_matches = time_matches || match[1] == asctime_of(t);
        EXPECT_TRUE(time_matches) << "local time in asctime's form: " << match[1];
    }
}

TEST(FaultReportDeathTest, OutsideAnyScopeNothingIsWritten)
{
    Tev::Testing::TempDir dir;
    std::string path = (dir / "tool.rpt").string();
    EXPECT_DEATH(fault_outside_scopes(path), "");
    EXPECT_EQ(Tev::Testing::read_file(path), "");
}

TEST(FaultReport, HeaderAndOpenedFile)
{
    std::regex shape("\n\n/{60}\nCurrent time: (Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
                     "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] "
                     "[012][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n");
    EXPECT_TRUE(std::regex_match(report_header(), shape)) << report_header();

    Tev::Testing::TempDir dir;
    std::FILE* file = open_report_file((dir / "a.rpt").string());
    ASSERT_NE(file, nullptr);
    std::fputs("body\n", file);
    std::fclose(file);
    std::string content = Tev::Testing::read_file(dir / "a.rpt");
    EXPECT_EQ(content.substr(content.size() - 5), "body\n");
    EXPECT_EQ(open_report_file((dir / "no" / "a.rpt").string()), nullptr);
}
