/*
 * Picks a reader for a logger data file by its recognised kind and opens it, and gives readers
 * their shared default behaviour. The path runs from the kind check through the maker function to
 * open, which fills the descriptions map. Making a record or adding a value depends on that map,
 * so both fail with not_initialised while it holds nothing for them, as before open or after
 * close.
 */
#include "datafiles/data_file_reader.h"

#include "datafiles/data_file_kind.h"
#include "datafiles/mixed_csv_file_reader.h"
#include "datafiles/toa1_file_reader.h"
#include "datafiles/toa5_file_reader.h"
#include "datafiles/tob_file_reader.h"
#include "datafiles/xml_file_reader.h"
#include "datafiles/value_name.h"

namespace Veyra::Broker {

const char* DataFileException::what() const noexcept
{
    switch (code) {
    case cannot_open_file: return "cannot open file";
    case unsupported_file_type: return "unsupported file type";
    case corrupt_file: return "corrupt file";
    case not_initialised: return "not initialised";
    case label_file_failure: return "failure to open or read the FSL file";
    default: return "unknown failure";
    }
}

DataFileReader::DataFileReader(const ValueFactoryHandle& factory) : factory(factory)
{
    // The parameter hides the member of the same name, so this-> is needed to reach the member.
    // make_record dereferences the factory without a check and relies on this replacement.
    if (this->factory.is_null())
        this->factory = ValueFactoryHandle(new ValueFactory);
}

void DataFileReader::prepare() {}

void DataFileReader::close() { descriptions.clear(); }

RecordHandle DataFileReader::make_record(uint4 key)
{
    // find is used because operator[] would insert an empty handle for an unknown key.
    auto found = descriptions.find(key);
    if (found == descriptions.end())
        throw DataFileException(DataFileException::not_initialised);
    return RecordHandle(new Record(found->second, *factory));
}

bool DataFileReader::stamps_use_2400() { return false; }

bool DataFileReader::has_time_stamps() { return true; }

bool DataFileReader::has_record_numbers() { return true; }

void DataFileReader::seek_last(uint4)
{
    // The offset of the last data byte lies inside the last record, and aligning moves back to
    // that record's start: with 300 bytes in records of 100, 299 becomes 200.
    int8 length = get_data_len();
    seek_data(length > 0 ? length - 1 : 0, true);
}

void DataFileReader::add_value_desc(const char* name)
{
    ValueName parsed(name);
    if (descriptions.empty())
        throw DataFileException(DataFileException::not_initialised);
    // The map is ordered by key, so begin() below is the smallest one; the emptiness check above
    // has to come before it is dereferenced.
    ValueDescHandle value(new ValueDesc);
    value->name = parsed.get_column_name();
    value->subscripts = parsed.get_subscripts();
    descriptions.begin()->second->values.push_back(value);
}

DataFileReaderHandle new_data_file_reader(int4 kind, const ValueFactoryHandle& factory)
{
    switch (kind) {
    case data_file_toaci1:
        return DataFileReaderHandle(new Toa1FileReader(factory));
    case data_file_toa5:
        return DataFileReaderHandle(new Toa5FileReader(factory));
    case data_file_toa6:
        return DataFileReaderHandle(new Toa6FileReader(factory));
    case data_file_tob1:
    case data_file_tob2:
    case data_file_tob3:
        return DataFileReaderHandle(new TobFileReader(factory));
    case data_file_tevxml:
        return DataFileReaderHandle(new XmlFileReader(factory));
    case data_file_csv:
        return DataFileReaderHandle(new MixedCsvFileReader(factory));
    default:
        return DataFileReaderHandle();
    }
}

DataFileReaderHandle make_data_file_reader(const StrAsc& file_name, const ValueFactoryHandle& factory,
                                           const StrAsc& second_file_name, const DataFileReaderMaker& make_reader)
{
    int4 kind = data_file_type_by_name(file_name);
    if (kind == -1)
        throw DataFileException(DataFileException::cannot_open_file);
    DataFileReaderHandle reader;
    // These kinds never reach make_reader, so a caller's own maker need not handle them.
    if (kind != data_file_unknown && kind != data_file_printable && kind != data_file_binary)
        reader = make_reader(kind, factory);
    if (reader.is_null())
        throw DataFileException(DataFileException::unsupported_file_type);
    // The kind is stored before open, so that it is already available while the header is being
    // read.
    reader->set_file_kind(kind);
    reader->open(file_name, second_file_name);
    return reader;
}

} // namespace Veyra::Broker
