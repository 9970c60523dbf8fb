/*
 * Checks the part of the data file readers that depends on no format: failure codes and texts,
 * records made from descriptions, the defaults of the base class, and the factory function that
 * picks a reader by a file's content. NotingReader fills in the format hooks and keeps what it was
 * called with, so a test can compare the calls afterwards. The factory tests write small files to
 * a temporary directory and pass a callback, which gets the detected kind and the value factory
 * and returns a reader for the factory function to open. Failures are told apart by the code in
 * DataFileException.
 */
#include "datafiles/data_file_reader.h"

#include "datafiles/data_file_kind.h"
#include "datafiles/value_name.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace Veyra::Broker;
using Tev::Testing::TempDir;

// A reader of no format: it notes what the base asks of it.
class NotingReader : public DataFileReader {
public:
    // If given, gone must outlive the reader, because the destructor writes through it.
    explicit NotingReader(const ValueFactoryHandle& factory = ValueFactoryHandle(), bool* gone = nullptr)
        : DataFileReader(factory), gone(gone)
    {
    }
    ~NotingReader() override
    {
        if (gone)
            *gone = true;
    }
    // Both names are noted before the possible throw. Only a successful open stores a description,
    // under key 7.
    void open(const StrAsc& file_name, const StrAsc& second) override
    {
        opened = {file_name.c_str(), second.c_str()};
        if (open_fails)
            throw DataFileException(DataFileException::corrupt_file);
        descriptions[7] = RecordDescHandle(new RecordDesc(u"st", u"tb"));
    }
    void suspend() override {}
    // Sets the out parameter although it returns false, so the caller does not read an unset bool.
    bool resume(bool& restarted) override
    {
        restarted = false;
        return false;
    }
    int read_next_record(RecordHandle&, bool*, bool*, uint4) override { return read_not_open; }
    int8 get_header_len() override { return 0; }
    uint2 get_header_sig() override { return 0; }
    // seek_last in the base works from this length, so it can be varied while the header sizes and
    // positions stay fixed.
    int8 get_data_len() override { return data_len; }
    int8 get_data_pos() override { return 0; }
    // Moves nothing; seek_last is judged by the offset and alignment it asks for.
    void seek_data(int8 offset, bool align) override { seeks.emplace_back(offset, align); }
    void index_records(DataFileIndex&, const std::atomic<bool>&, uint4*) override {}

    using DataFileReader::descriptions;
    int8 data_len = 0;
    bool open_fails = false;
    bool* gone;
    std::pair<std::string, std::string> opened;
    std::vector<std::pair<int8, bool>> seeks;
};

ValueDescHandle value_desc(const char16_t* name, uint4 type)
{
    ValueDescHandle desc(new ValueDesc);
    desc->name = StrUni(name);
    desc->data_type = type;
    return desc;
}

TEST(DataFileException, Texts)
{
    // Codes 1 to 5 have texts of their own. Numbers on both sides of that range (0, 6, 9, -1)
    // share one fallback text, yet get_code still returns the number as given.
    const std::pair<int4, const char*> cases[] = {
        {0, "unknown failure"}, {1, "cannot open file"}, {2, "unsupported file type"}, {3, "corrupt file"},
        {4, "not initialised"}, {5, "failure to open or read the FSL file"}, {6, "unknown failure"},
        {9, "unknown failure"}, {-1, "unknown failure"},
    };
    for (const auto& [code, text] : cases) {
        DataFileException e(code);
        EXPECT_EQ(e.get_code(), code);
        EXPECT_STREQ(e.what(), text) << code;
    }
}

TEST(DataFileReader, RecordsFromTheDescriptions)
{
    NotingReader reader;   // makes a factory of its own
    ASSERT_FALSE(reader.get_value_factory().is_null());
    // ADD_FAILURE marks the test without throwing, so a missing exception is reported and the test
    // goes on.
    try {
        reader.make_record(0);
        ADD_FAILURE() << "made a record before open";
    } catch (const DataFileException& e) {
        EXPECT_EQ(e.get_code(), 4);
    }
    RecordDescHandle desc(new RecordDesc(u"st", u"tb"));
    // Two value descriptions go in, so make_record(3) must come back with two values.
    desc->values = {value_desc(u"a", 9), value_desc(u"b", 6)};
    reader.descriptions[3] = desc;
    RecordHandle record = reader.make_record(3);
    EXPECT_EQ(record->get_desc(), desc);
    EXPECT_EQ(record->get_values().size(), 2u);
    // Key 3 is present, key 5 is not: a missing key throws and does not fall back to another
    // description.
    EXPECT_THROW(reader.make_record(5), DataFileException);

    // Records outlive the reader's descriptions.
    reader.close();
    EXPECT_TRUE(reader.get_descriptions().empty());
    EXPECT_EQ(record->get_desc()->values.size(), 2u);
    EXPECT_THROW(reader.make_record(3), DataFileException);
}

TEST(DataFileReader, AddValueDescToTheSmallestKey)
{
    NotingReader reader;
    try {
        reader.add_value_desc("x");
        ADD_FAILURE() << "added a value before open";
    } catch (const DataFileException& e) {
        EXPECT_EQ(e.get_code(), 4);
    }
    RecordDescHandle first(new RecordDesc), second(new RecordDesc);
    // The larger key goes in first, so a value that lands in the description under key 2 shows
    // that key order decides, not the order of insertion.
    reader.descriptions[9] = second;
    reader.descriptions[2] = first;
    reader.add_value_desc("st.tb.Temp(2, 3)");
    ASSERT_EQ(first->values.size(), 1u);
    EXPECT_TRUE(second->values.empty());
    // Only the last part of the dotted text becomes the name: "st.tb.Temp(2, 3)" gives Temp with
    // subscripts 2 and 3. The text holds no type, so data_type stays 0.
    const ValueDesc& added = *first->values.front();
    EXPECT_EQ(added.name, StrUni(u"Temp"));
    EXPECT_EQ(added.subscripts, (std::vector<uint4>{2, 3}));
    EXPECT_EQ(added.data_type, 0u);
    EXPECT_EQ(added.modifying_cmd, 0u);
    // The text is parsed before anything is appended, so the failed call leaves the size at 1.
    EXPECT_THROW(reader.add_value_desc("Temp(1,)"), ValueName::exc_invalid_syntax);
    EXPECT_EQ(first->values.size(), 1u);

    // Key 1 is now the smallest and holds a null handle. It is still the one chosen: the call
    // throws and does not move on to key 2.
    reader.descriptions[1] = RecordDescHandle();
    EXPECT_THROW(reader.add_value_desc("x"), Tev::SharedPtrException<RecordDesc>);
}

TEST(DataFileReader, SeekLastAndDefaults)
{
    NotingReader reader;
    // With no data the offset is 0, not -1. With 100 bytes it is 99, the last byte. Both calls ask
    // for alignment.
    reader.seek_last(0);
    reader.data_len = 100;
    reader.seek_last(0);
    EXPECT_EQ(reader.seeks, (std::vector<std::pair<int8, bool>>{{0, true}, {99, true}}));
    EXPECT_FALSE(reader.stamps_use_2400());
    EXPECT_TRUE(reader.has_time_stamps());
    EXPECT_TRUE(reader.has_record_numbers());
    reader.prepare();
    // A reader constructed directly has kind 0; the factory function is what gives it another one.
    EXPECT_EQ(reader.get_file_kind(), 0);
}

TEST(DataFileReaderFactory, FailureCodes)
{
    TempDir dir;
    struct Case {
        const char* name;
        const char* bytes;
        int4 code;
    };
    // Printable numbers, control bytes and a quoted word that names no format all end in the same
    // code.
    const Case cases[] = {
        {"printable.dat", "12 34\r\n56 78\r\n", DataFileException::unsupported_file_type},
        {"binary.dat", "\x01\x02\x03\x04", DataFileException::unsupported_file_type},
        {"empty.dat", "", DataFileException::unsupported_file_type},
        {"words.dat", "\"hello\",1\r\n", DataFileException::unsupported_file_type},
    };
    bool asked = false;
    // Would supply a reader for any kind, so a failure above cannot be blamed on the callback;
    // asked shows whether it was reached.
    auto any_reader = [&](int4, const ValueFactoryHandle&) {
        asked = true;
        return DataFileReaderHandle(new NotingReader);
    };
    for (const Case& c : cases) {
        StrAsc path(dir.write(c.name, c.bytes).string().c_str());
        try {
            make_data_file_reader(path, ValueFactoryHandle(), "", any_reader);
            ADD_FAILURE() << "made a reader for " << c.name;
        } catch (const DataFileException& e) {
            EXPECT_EQ(e.get_code(), c.code) << c.name;
            EXPECT_STREQ(e.what(), "unsupported file type");
        }
    }
    EXPECT_FALSE(asked);   // these kinds have no reader to ask for
    // The file has to be opened before its kind can be found, so a missing one gives code 1 and
    // not 2.
    try {
        make_data_file_reader(StrAsc((dir / "missing.dat").string().c_str()), ValueFactoryHandle(), "", any_reader);
        ADD_FAILURE() << "made a reader for a missing file";
    } catch (const DataFileException& e) {
        EXPECT_EQ(e.get_code(), 1);
        EXPECT_STREQ(e.what(), "cannot open file");
    }
    // A kind whose reader is not there is unsupported too.
    StrAsc toa5(dir.write("toa5.dat", "\"TOA5\",\"st\"\r\n").string().c_str());
    // The header names a known kind, but the callback returns a null handle, which must turn into
    // code 2 and not be dereferenced.
    auto none = [](int4, const ValueFactoryHandle&) { return DataFileReaderHandle(); };
    try {
        make_data_file_reader(toa5, ValueFactoryHandle(), "", none);
        ADD_FAILURE() << "made a reader without one";
    } catch (const DataFileException& e) {
        EXPECT_EQ(e.get_code(), 2);
    }
}

TEST(DataFileReaderFactory, StoresTheKindAndOpens)
{
    TempDir dir;
    StrAsc path(dir.write("data.dat", "\"TOB1\",\"st\"\r\n").string().c_str());
    ValueFactoryHandle factory(new ValueFactory);
    // Neither -1 nor the null pointer below equals what the callback should receive, so the later
    // checks also prove that it ran.
    int4 asked_kind = -1;
    ValueFactory* given = nullptr;
    auto maker = [&](int4 kind, const ValueFactoryHandle& f) {
        asked_kind = kind;
        given = f.get();
        return DataFileReaderHandle(new NotingReader(f));
    };
    DataFileReaderHandle reader = make_data_file_reader(path, factory, "labels.fsl", maker);
    EXPECT_EQ(asked_kind, data_file_tob1);
    // Compares addresses: the callback gets the caller's own factory, not a new one.
    EXPECT_EQ(given, factory.get());
    EXPECT_EQ(reader->get_file_kind(), data_file_tob1);
    auto& noting = dynamic_cast<NotingReader&>(*reader);
    EXPECT_EQ(noting.opened, (std::pair<std::string, std::string>{path.c_str(), "labels.fsl"}));
    EXPECT_EQ(reader->get_value_factory().get(), factory.get());

    // What open throws passes on, and the reader goes with it.
    bool gone = false;
    // The returned handle is the sole owner of this reader, so gone turns true only if the factory
    // function lets go of it while the exception passes through.
    auto failing = [&](int4, const ValueFactoryHandle& f) {
        auto* r = new NotingReader(f, &gone);
        r->open_fails = true;
        return DataFileReaderHandle(r);
    };
    try {
        make_data_file_reader(path, factory, "", failing);
        ADD_FAILURE() << "open failed silently";
    } catch (const DataFileException& e) {
        EXPECT_EQ(e.get_code(), 3);
    }
    EXPECT_TRUE(gone);
}

} // namespace
