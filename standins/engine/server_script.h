// Commands that script the stand-in server while it runs, one line each,
// words separated by spaces. Tests send them through the library's control
// standin_engine_command or on harvex-standin's standard input; the reply is
// "ok" (with a count for send) or "error" and a reason.
//
//   device NAME [VALUE]          a known device; with VALUE, 392 {VALUE} is
//                                pushed when a session attaches to it
//   broker ID NAME [TYPE]        a known data broker; the sessions that list
//                                the brokers hear of a new one
//   broker-rename NAME NEW       a broker renamed (its sessions hear of it)
//   drop-broker NAME             a broker deleted (its sessions hear of it)
//   file DEVICE NAME [HEX]       a file in the device's store (empty without HEX)
//   file-state DEVICE NAME [WORD ...]
//                                a stored file's (made when missing) listed
//                                state: run-now, power-up, paused, no-size,
//                                size=N (listed instead of its bytes'; a
//                                drive's entry "CPU:" lists its free space
//                                so), modified=TEXT (percent-encoded),
//                                fail-after=N and hold-after=N (a receive
//                                fails, or waits, once N bytes went out)
//   file-release DEVICE NAME     "ok COUNT": the receives held at the file's
//                                hold-after mark go on to the end
//   digest DEVICE NAME           "ok SIZE SHA256HEX" of a stored file
//   hidden DEVICE NAME           "ok 1" once file command 3 marked it hidden, else "ok 0"
//   program DEVICE STATE RUNNING POWERUP RESULT [LAST]
//                                the device's program statistics ("-" for an
//                                empty text; LAST adds the last text)
//   clock DEVICE OFFSET_MS [hold]
//                                the logger's clock runs OFFSET_MS (signed)
//                                from the server's; hold: its clock commands
//                                wait until they are cancelled
//   variable DEVICE TABLE COLUMN:TYPE[:COUNT[:PROCESS]] [HEX|-] [ro]
//                                a variable of a logger table: COUNT elements
//                                (a string's length), PROCESS its processing
//                                text ("Smp"), HEX its bytes in the type's
//                                own order (zeros without), ro read-only
//   get-variable DEVICE TABLE COLUMN
//                                "ok HEX" of a variable's bytes
//   variable-reads DEVICE TABLE COLUMN COUNT|never
//                                the variable's first element reads 0 after
//                                COUNT more reads answered as stored
//   variable-file DEVICE TABLE COLUMN HEX
//                                setting the string variable makes the file
//                                "<value>.vw" of the device with those bytes
//   program-file DEVICE NAME [HEX]
//                                the program the logger runs (stored as a file)
//   program-compile DEVICE CODE [TEXT]
//                                the code a compile of a sent program ends
//                                with (0 compiled), and the text of code 12
//   station-identity DEVICE FLAG V1 V2 TEXT
//                                what identifying the station answers
//   area DEVICE NAME V1 V2       a collect area added (or changed)
//   drop-area DEVICE NAME        a collect area deleted
//   area-state DEVICE NAME       "ok enabled|disabled ID:NAME ..." of an area
//                                a client created
//   poll-plan DEVICE STEPS [hold]
//                                the device's area polls tell STEPS steps of
//                                progress; hold: then wait to be cancelled
//   table-enable BROKER NAME 0|1 the logger's table enabled for collection or not
//   table-areas BROKER NAME [AREA ...]
//                                the collect areas of the logger's table
//   table-rows BROKER NAME       "ok N": the records the table holds
//   refreshes DEVICE             "ok N": how often its definitions were refreshed
//   table BROKER NAME RECORDS [COLUMN:TYPE[:LENGTH] ...]
//                                a table of the broker with that many records
//                                (%20 in a COLUMN stands for a space; LENGTH
//                                the bytes of a text column, type 11)
//   drop-table BROKER NAME       a table deleted
//   table-size BROKER NAME SIZE  the size its definition gives
//   advised BROKER TABLE         "ok FORMAT FLAGS STATION" of the last
//                                formatted advice naming the table
//   advise-trailer [HEX]         the trailer formatted data advice names
//   table-records BROKER NAME COUNT [FILE_MARK [VALUE]]
//                                a broker table logs COUNT more records (under
//                                FILE_MARK, else, or for 0, its newest
//                                record's), each column holding VALUE when it
//                                is given (a VALUE that is not digits is the
//                                text of the text columns, %20 a space);
//                                binary advice waiting on it gets them
//   advise-form 406|439          how binary advice acknowledgements describe
//                                the columns
//   advise-batch RECORDS         the most records a binary advice notice
//                                carries, whatever the advice asked (0, the
//                                default: as many as it asked)
//   logger DEVICE TABLE CAPACITY [INTERVAL_MS]
//                                a logger table keeping its newest CAPACITY
//                                records, logged INTERVAL_MS apart (1000)
//   records DEVICE TABLE COUNT   the logger logs COUNT records
//   query-hold DEVICE on|off     the device's logger queries wait before
//                                "all collected" (status 3)
//   query-status DEVICE STATUS   status STATUS sent to the waiting queries
//                                (3 and 4 end them; "ok N": how many)
//   query-ex-batch DEVICE SIZE   records per batch of the device's extended
//                                queries (2)
//   query-ex-stop DEVICE REASON  the device's running extended queries end
//                                with that reason ("ok N": how many)
//   setting DEVICE ID HEX [ro]   a device setting's value bytes (ro: read-only);
//                                the device's watchers hear of it
//   setting-raw DEVICE ID HEX    any bytes under any identifier, unchecked
//                                (lists a client must read past)
//   area-setting DEVICE AREA ID HEX
//                                a collect-area setting (any identifier and
//                                bytes); the area's watchers hear of it
//   area-settings-fail DEVICE AREA REASON
//                                the area's setting reports stopped (322;
//                                "ok N": how many)
//   modem add NAME RESET INIT [builtin|vanished]
//                                a modem type ("-" an empty command, "%20" a
//                                space); vanished: listed but not found
//   modem reject-list            listing the modem types refused (128)
//   modem show                   "ok name/reset/init/custom|builtin ..." 
//   server-setting ID HEX [ro]   a setting of the server itself
//   get-setting DEVICE ID        "ok HEX" of a device setting's value
//   get-server-setting ID        "ok HEX" of a server setting's value
//   end-override DEVICE          the device's override period ends
//   fault TYPE ACTION [VALUE]    the fault for messages of that type
//                                (fault_plan.h); ACTION none clears it
//   access TYPE LEVEL            the access level that command needs
//   send SESSION TYPE [HEX]      a message pushed on that session of every
//                                link that has it open ("ok N": how many)
//   close SESSION REASON         that session closed by the server (type 3)
//                                on every link that has it open
//   sessions refuse | take       every session asked for beside another is
//                                refused, as a full server refuses it (type 3,
//                                insufficient resources), or taken again
//   mute on | mute off           the server sends nothing at all (answers,
//                                notices, heart beats) while it still reads,
//                                as one that has hung, or speaks again
//   log on | log off             the message log (lines "in S T HEX" and
//                                "out S T HEX") on or off
//   map add NAME TYPE [PARENT]   a device added to the network map, under
//                                PARENT or as a new root ("ok ID")
//   map delete NAME              a branch of the map deleted
//   map rename NAME NEW          a device of the map renamed
//   map move NAME [PARENT]       a branch moved under PARENT, or to the roots
//   map lock on|off              every client's map, setting and modem type
//                                changes refused, or not (the 901 lock apart)
//   map show                     "ok VERSION NAME/TYPE/LEVEL ..." in tree order
//   identify DEVICE PROTOCOL ADDRESS [MODEL [RATE]]
//                                what probing the device's link finds (model
//                                0: the protocol alone), at RATE only when
//                                given
//   release DEVICE REASON        the device's held resources released (359;
//                                "ok N": how many holders)
//   path DEVICE up|down [ended]  the state of the paths held to the device
//                                (274; "ok N"); ended lets them go
//   link-message DEVICE SEVERITY TIME_NS TEXT [HEX]
//                                a message of the device's link log
//   terminal DEVICE echo|serial PATH|none
//                                the device's terminal: an echo, the serial
//                                port at PATH, or none
//   pelgram ...                  the Pelgram routers, their nodes, links, node
//                                settings and PelCtrl replies, and the
//                                neighbour search (server_pelgram.cpp lists
//                                the forms); routers added and dropped are
//                                told to the sessions that list them
//   routers-end                  every list of the routers ended (181, 196;
//                                "ok N": how many)
//   routers-repeat ROUTER COUNT  every list told COUNT times that the router
//                                was added ("ok N": how many lists)
//   echo-answer ROUTER NODE OUTCOME ROUND_TRIP_NS [BYTES]
//                                what an echo of the node answers (515)
//   reset-answer ROUTER NODE CODE
//                                what a routing reset of the node answers (513)
//   server-time NS|now           the server's clock fixed at NS (ns since
//                                1990), or the wall clock again (145)
//   account-level NAME LEVEL     189 {LEVEL} follows the account's log-ons
//
// Names are UTF-8 without spaces.
#pragma once

#include "standins/engine/server_access_levels.h"
#include "standins/engine/server_advise.h"
#include "standins/engine/server_area_settings.h"
#include "standins/engine/server_clock.h"
#include "standins/engine/server_collect.h"
#include "standins/engine/server_brokers.h"
#include "standins/engine/server_core.h"
#include "standins/engine/server_device_tables.h"
#include "standins/engine/server_echo_reset.h"
#include "standins/engine/server_files.h"
#include "standins/engine/server_links.h"
#include "standins/engine/server_modem_types.h"
#include "standins/engine/server_network_map.h"
#include "standins/engine/server_objects.h"
#include "standins/engine/server_pelgram.h"
#include "standins/engine/server_port_terminals.h"
#include "standins/engine/server_program_files.h"
#include "standins/engine/server_programs.h"
#include "standins/engine/server_queries.h"
#include "standins/engine/server_query_ex.h"
#include "standins/engine/server_router_lists.h"
#include "standins/engine/server_settings.h"
#include "standins/engine/server_tables.h"
#include "standins/engine/server_terminal.h"
#include "standins/engine/server_time.h"
#include "standins/engine/server_variables.h"

#include <string>
#include <vector>

namespace Standin {

class ServerScript {
public:
    // Installs the commands of the server's objects in the core; `log` is
    // the sink that "log on" gives the core.
    ServerScript(ServerCore& core, ServerCore::LogSink log);

    std::string run(const std::string& line);

private:
    using Words = std::vector<std::string>;
    std::string add_device(const Words& words);
    std::string add_broker(const Words& words);
    std::string change_broker(const Words& words);
    std::string add_file(const Words& words);
    std::string set_file_state(const Words& words);
    std::string file_digest(const Words& words);
    std::string file_hidden(const Words& words);
    std::string release_file(const Words& words);
    std::string set_program(const Words& words);
    std::string add_area(const Words& words);
    std::string set_clock(const Words& words);
    std::string add_variable(const Words& words);
    std::string get_variable(const Words& words);
    std::string script_variable_reads(const Words& words);
    std::string script_variable_file(const Words& words);
    std::string set_running_program(const Words& words);
    std::string set_compile(const Words& words);
    std::string set_station_identity(const Words& words);
    std::string set_query_ex_batch(const Words& words);
    std::string stop_queries_ex(const Words& words);
    std::string drop_area(const Words& words);
    std::string area_state(const Words& words);
    std::string poll_plan(const Words& words);
    std::string logger_tables(const Words& words);
    std::string add_table(const Words& words);
    std::string drop_table(const Words& words);
    std::string set_table_size(const Words& words);
    std::string read_advised(const Words& words);
    std::string set_advise_trailer(const Words& words);
    std::string log_table_records(const Words& words);
    std::string set_advise_form(const Words& words);
    std::string set_advise_batch(const Words& words);
    std::string add_logger_table(const Words& words);
    std::string log_records(const Words& words);
    std::string hold_queries(const Words& words);
    std::string push_query_status(const Words& words);
    std::string set_setting(const Words& words);
    std::string set_raw_setting(const Words& words);
    std::string get_setting(const Words& words);
    std::string end_override(const Words& words);
    std::string set_fault(const Words& words);
    std::string set_access(const Words& words);
    std::string push(const Words& words);
    std::string close(const Words& words);
    std::string log(const Words& words);
    std::string network_map(const Words& words);
    // A collect area just made gets a broker table of the station's broker
    // with one IEEE4 column for each input location it was made with and one
    // record, so that it can be advised on.
    void add_area_table(const StrUni& device, const std::string& area);
    // The Pelgram ports of the map with the addresses they were given.
    std::vector<ServerPelgram::Port> pelgram_ports();
    std::string set_terminal(const Words& words);
    std::string device_link(const Words& words);

    ServerCore& core;
    ServerCore::LogSink log_sink;
    ServerObjects objects;
    ServerFiles files;
    ServerPrograms programs;
    ServerTables tables;
    ServerNetworkLock network_lock;
    ServerNetworkMap map;
    ServerQueries queries{objects, tables};
    ServerSettings settings;
    ServerClock clock;
    ServerCollect collect;
    ServerPelgram pelgram;
    ServerAdvise advise{tables};
    ServerDeviceTables device_tables{tables};
    ServerBrokers brokers{objects};
    ServerLinks links;
    ServerVariables variables{objects, tables};
    uint4 files_made = 0;
    ServerProgramFiles program_files{files};
    ServerQueryEx queries_ex{queries};
    ServerRouterLists router_lists{pelgram};
    ServerEchoReset echo_reset{pelgram};
    ServerTime server_time;
    ServerAccessLevels access_levels;
    ServerModemTypes modem_types;
    ServerAreaSettings area_settings;
    // Last, so their serial ports close first.
    ServerTerminal terminal;
    ServerPortTerminals port_terminals{map, settings, terminal};
};

} // namespace Standin
