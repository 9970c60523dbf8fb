// The variables of the stand-in's loggers: each a column of a table that the
// station's data broker (named like the device) describes, settable (its
// modifying command 276) or read-only, on a device session:
//   276 {tran, wstr table, wstr column, uint4 type, uint4 n, n subscripts,
//        value: one byte for a boolean, a string's uint4 length and bytes,
//        else the type's size most significant byte first}
//   277 {tran, outcome}: 1 set, 2 read-only, 3 no such table, 4 no such
//        column, 5 a type other than the column's or a value cut short or
//        too long, 11 a subscript outside the column
//   1010 {tran, wstr table, wstr column, uint4 n, n subscripts, uint4 count}
//   1011 {tran, outcome, outcome 1: uint4 type, uint4 count, the values'
//        bytes in the column's own order}: 3 no such table, 4 no such
//        column, 2 values outside the column
// A variable's reads may be scripted: its first element reads 0 after a
// number of reads, as a status word that a measurement clears.
// A variable is one scalar, a one-dimensional array (the first subscript
// picks the element, none the first) or one string (subscripts ignored).
// An outcome fault replaces the outcome (277 and 1011; 1011 then carries no
// values). A command too short to read, or on a session without a device,
// is rejected as unsupported.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/server_core.h"
#include "standins/engine/server_objects.h"
#include "standins/engine/server_tables.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 set_variable = 276;
constexpr uint4 set_variable_ack = 277;
constexpr uint4 get_variable = 1010;
constexpr uint4 variable_values = 1011;
} // namespace MessageType

class ServerVariables {
public:
    struct Variable {
        std::string name;
        uint4 type = 0;
        // Elements of an array (1: a scalar), or a string's length.
        uint4 count = 1;
        bool read_only = false;
        // Element after element in the type's own byte order; zeros when
        // added without them.
        std::string bytes;
        // Reads answered as stored before the first element reads 0 (a
        // measurement that ends); negative: never.
        int8 reads_before_zero = -1;
        // The column's processing text.
        std::string process{"Smp"};
        // A string variable that names a file: once set, the device holds
        // "<value>.vw" with these bytes (the logger's next diagnostics file).
        bool makes_file = false;
        std::string file_bytes;
    };
    using FileMaker = std::function<void(const StrUni& device, const std::string& name, const std::string& bytes)>;

    ServerVariables(ServerObjects& objects, ServerTables& tables) : objects(objects), tables(tables) {}

    // Adds (or replaces) a variable of a logger table; the station's broker
    // and its description of the table follow. False, adding nothing, for a
    // type without a size or bytes that do not fill the variable.
    bool add_variable(ServerCore& core, const StrUni& device, const std::string& table, Variable variable);
    const Variable* find(const StrUni& device, const std::string& table, const std::string& name);
    // From now on, the first element reads 0 from the read after the next
    // `reads` ones on (negative: as stored). False without the variable.
    bool script_reads(const StrUni& device, const std::string& table, const std::string& name, int8 reads);
    // Setting the string variable makes the file; false without it.
    bool make_file_on_set(const StrUni& device, const std::string& table, const std::string& name,
                          const std::string& bytes);
    void set_file_maker(FileMaker maker) { file_maker = std::move(maker); }

    void install(ServerCore& core);

private:
    struct VariableTable {
        std::string name;
        std::vector<Variable> variables;
    };

    Variable* find_variable(const std::string& device, const std::string& table, const std::string& name);
    void set(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void get(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);

    ServerObjects& objects;
    ServerTables& tables;
    FileMaker file_maker;
    std::map<std::string, std::vector<VariableTable>> loggers;
};

} // namespace Standin
