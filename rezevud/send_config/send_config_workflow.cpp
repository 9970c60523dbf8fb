/*
 * Drives a run as a chain of asynchronous steps. start() hands the building of the server branch
 * to TempServerBranch, which calls start_session() when the datalogger's address is known; from
 * there on a successful completion creates and starts the client of the next step. A step sets the
 * branch's state before it starts its client, and the completion compares that state to see
 * whether it comes in turn. Clients that are done with are retired into a shared holder, not
 * dropped on the spot. Errors after a successful start meet in report_failure(), which must run
 * before the branch ends.
 */
#include "rezevud/send_config/send_config_workflow.h"

#include "rezevud/framework/device_texts.h"
#include "rezevud/models/wsn/dev_hkb300.h"
#include "veyra/settings/simple_settings.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <sstream>

namespace Tev::Rezevud {

namespace {

// Device names in the server's map. The adder, setter and sender address the datalogger by the
// first; the second has to be the name under which the branch adds its Pelgram port, since the
// datalogger is anchored to it.
constexpr char16_t logger_name[] = u"logger";
constexpr char16_t pel_device_name[] = u"pel";
// The datalogger's server settings.
constexpr uint4 pelgram_node_identifier = 55;   // uint2
// A string on the datalogger although the run holds a uint2, hence the detour through
// security_code_text().
constexpr uint4 security_code_setting = 6;      // string

// Ids 13 to 26, 30 and 31 must agree with the SendConfigText enum; 9, 11, 12, 32, 34 and 35 have
// no name there. The %1% and %2% places are filled through send_config_format(). The row with id 0
// ends the table and has to stay last.
const LocalStringLoader::EnglishRow send_config_rows[] = {
    {9, "Serial Port:", nullptr},
    {11, "Baud Rate:", nullptr},
    {12, "Datalogger Security Code:", nullptr},
    {13,
     "<p>This dialog will send the configuration file for the sensors attached to this base as a file,\n"
     "with the specified name and on the specified device, to a datalogger that can support the <tt>HKB300</tt> "
     "instruction\n(the KV2700, KV4700, or KV380 series dataloggers).  In order for this to be effective, the "
     "datalogger program\nmust reference the name of the file as a string in the third parameter to the "
     "<tt>HKB300</tt> instruction.</p>\n<p>In order to accomplish this, the datalogger needs to be supplied with "
     "power (+12 Volts DC) and a computer\nserial port plugged into the datalogger <tt>RS232</tt> port.  Once "
     "this is done, press the <tt>Connect</tt>\nbutton on the left.  </p>\n",
     nullptr},
    {14, "Unable to connect to the local server to list devices.", nullptr},
    {15, "Unable to delete devices from the local server.", nullptr},
    {16, "The setup process has reached an invalid state.", nullptr},
    {17, "Unable to add a device to the local server.", nullptr},
    {18, "Looking for Pelgram neighbours.  Please wait...", nullptr},
    {19, "Unable to set settings for local server devices.", nullptr},
    {20, "The link failed while trying to find Pelgram neighbours.", nullptr},
    {21, "Avoid Communications Conflict", nullptr},
    {22, "send a HKB300 configuration file", nullptr},
    {23, "Configuring local communications, please wait...", nullptr},
    {24,
     "<p>The attempt to start a local instance of the Harvex server failed for the following reason:</p>\n"
     "<blockquote><p>\"%1%\"</p></blockquote>",
     nullptr},
    {25, "Send Configuration Error", nullptr},
    {26, "Unable to locate any Pelgram neighbours.", nullptr},
    {30,
     "<p>There are no wireless sensors attached to this base that have valid radio addresses.\nThese addresses "
     "need to be set either through the properties for the sensors or by configuring\nthe settings for those "
     "sensors.</p>",
     nullptr},
    {31, "<p>Unable to send the configuration file to the datalogger:</p>\n<blockquote>%1%</blockquote>", nullptr},
    {32, "Specify the configuration file name", nullptr},
    {34, "Configuration File Name:", nullptr},
    {35, "Send Configuration File for %1%:%2%", nullptr},
    {0, nullptr, nullptr},
};

// Adds the rows before the section is handed out, so a getter finds them even if the program never
// called add_send_config_texts().
const LocalStringLoader& texts()
{
    add_send_config_texts();
    return hkb300_texts();
}

// Hands out the configuration text; the workflow keeps the text while the
// sender runs.
class MySendSource : public Veyra::Device::FileSenderHelpers::send_source_type {
public:
    // Keeps the pointer, not a copy: the text must outlive the source and stay unchanged while it
    // is read.
    explicit MySendSource(const StrAsc* text) : text(text) {}
    // Copies the next piece and moves on. With 10 bytes of text and a maximum of 4, the calls
    // return 4, 4, 2 and then 0.
    uint4 read_bytes(void* buffer, uint4 maximum) override
    {
        const uint4 length = text->length();
        // The comparison comes before the subtraction because the lengths are unsigned and a
        // negative difference would wrap to a huge count.
        const uint4 count = std::min(maximum, length > sent ? length - sent : 0u);
        if (count > 0)
            std::memcpy(buffer, text->c_str() + sent, count);
        sent += count;
        return count;
    }
    // True from the start for an empty text, which therefore has no bytes to read.
    bool at_end() override { return sent >= text->length(); }

private:
    const StrAsc* text;
    // Bytes handed out so far, which is also the offset of the next one.
    uint4 sent = 0;
};

} // namespace

void add_send_config_texts()
{
    static std::once_flag added;
    // The section comes first, then the rows that extend it; call_once keeps a second call, or a
    // second thread, from adding them again.
    add_hkb300_texts();
    std::call_once(added, [] { add_device_texts(section_hkb300, send_config_rows); });
}

std::string send_config_text(uint4 id)
{
    const StrAsc text = texts().format(id);
    return std::string(text.c_str(), text.length());
}

std::string send_config_format(uint4 id, std::initializer_list<const char*> arguments)
{
    const StrAsc text = texts().format(id, arguments);
    return std::string(text.c_str(), text.length());
}

// The workflow passes itself to the branch as its owner while still under construction. Any
// callback may be left empty, as each is tested before it is called.
SendConfigWorkflow::SendConfigWorkflow(const Callbacks& callbacks, const SharedPtr<OneShot>& timer, uint4 wait_ms)
    : callbacks(callbacks), wait_ms(wait_ms), branch(this, timer)
{
}

SendConfigWorkflow::~SendConfigWorkflow()
{
    // Retiring first moves the current clients in with those of earlier steps, so that
    // release_now() covers them all.
    release_clients();
    released.release_now();
}

int4 SendConfigWorkflow::get_state() const
{
    return branch.get_state();
}

StrAsc SendConfigWorkflow::security_code_text(uint2 code)
{
    std::ostringstream out;
    // A global locale with digit grouping could turn 65535 into "65,535"; the classic one writes
    // bare digits.
    out.imbue(std::locale::classic());
    out << unsigned(code);
    return StrAsc(out.str().c_str());
}

void SendConfigWorkflow::start(const Run& new_run)
{
    // Tested before the conflict question, so a second Connect during a run does not ask the user
    // anything.
    if (get_state() != state_idle)
        return;
    // Port 0 means no known local server and no question. A refusal returns before anything is
    // changed, so the host's controls and the previous run's data stay as they are.
    if (new_run.launcher_server_port != 0 && callbacks.facilitate && !callbacks.facilitate())
        return;
    // A copy, because the file sender reads config_text from it long after this call has returned.
    run = new_run;
    logger_address = 0;
    if (callbacks.show_message)
        callbacks.show_message(send_config_text(SendConfigText::configuring));
    if (callbacks.enable_controls)
        callbacks.enable_controls(false);
    TempServerBranch::Params params;
    params.library_file = run.library_file;
    params.work_dir = run.work_dir;
    params.port_name = run.port_name;
    params.baud_rate = run.baud_rate;
    params.computer_id = computer_id;
    params.needs_pelgram_port = true;
    params.sends_key = false;
    params.stops_on_failed_deletion = true;
    params.strict_states = true;
    params.wait_ms = wait_ms;
    // The branch gets its texts ready made, since it passes them back through on_branch_failure()
    // and on_branch_status() without knowing this section.
    params.texts.listing_failed = send_config_text(SendConfigText::listing_failed);
    params.texts.deletion_failed = send_config_text(SendConfigText::deletion_failed);
    params.texts.invalid_state = send_config_text(SendConfigText::invalid_state);
    params.texts.addition_failed = send_config_text(SendConfigText::addition_failed);
    params.texts.settings_failed = send_config_text(SendConfigText::settings_failed);
    params.texts.link_failed = send_config_text(SendConfigText::link_failed);
    params.texts.searching = send_config_text(SendConfigText::searching);
    params.texts.timed_out = send_config_text(SendConfigText::timed_out);
    try {
        branch.start_server_branch(params);
    } catch (const std::exception& error) {
        if (callbacks.report_start_failure)
            callbacks.report_start_failure(send_config_format(SendConfigText::start_failed, {error.what()}));
        if (callbacks.end_modal)
            callbacks.end_modal(modal_cancel);
    }
}

void SendConfigWorkflow::stop()
{
    // The clients work over the branch's network mapper, so they go before the branch ends.
    release_clients();
    branch.end();
}

void SendConfigWorkflow::release_clients()
{
    // Completions end up here too, so the client being released may be the one whose call is still
    // on the stack; retiring puts off its end.
    released.retire(adder);
    released.retire(setter);
    released.retire(file_sender);
}

void SendConfigWorkflow::report_failure(const std::string& text)
{
    release_clients();
    branch.release_clients();
    // The device follows from the state, so this must precede branch.end(), which resets it: state
    // 7 gives "pel", state 9 gives "logger". Without a mapper the report is left out, but the
    // steps below still run.
    if (branch.get_network_mapper().get_rep() != nullptr && callbacks.report_failure)
        callbacks.report_failure(text, StrUni(get_state() < state_adding_logger ? pel_device_name : logger_name));
    branch.end();
    // After branch.end(), because start() refuses a run until the state is idle again.
    if (callbacks.enable_controls)
        callbacks.enable_controls(true);
    if (callbacks.show_message)
        callbacks.show_message(send_config_text(SendConfigText::description));
}

void SendConfigWorkflow::on_branch_failure(const std::string& text)
{
    report_failure(text);
}

void SendConfigWorkflow::on_branch_status(const std::string& text)
{
    if (callbacks.show_message)
        callbacks.show_message(text);
}

void SendConfigWorkflow::start_session()
{
    // Taken from the link the branch found; it becomes setting 55 of the datalogger two steps
    // later.
    logger_address = branch.get_device_address();
    released.retire(adder);
    // The local handle keeps the adder alive through start(), even if a completion inside that
    // call retires the member.
    SharedPtr<Veyra::Harvex::DeviceAdder> fresh(new Veyra::Harvex::DeviceAdder);
    adder = fresh;
    fresh->set_device_name(StrUni(logger_name));
    fresh->set_anchor_name(StrUni(pel_device_name));
    fresh->set_anchor_code(Veyra::Harvex::DeviceAdder::anchor_child);
    fresh->set_device_type(logger_type);
    branch.set_state(state_adding_logger);
    fresh->start(this, branch.get_network_mapper().get_rep());
}

void SendConfigWorkflow::on_complete(Veyra::Harvex::DeviceAdder*, uint4 outcome)
{
    // The outcome is judged before the state: a failure gives its own text in any state, and a
    // success out of turn gives the invalid state text.
    if (outcome != Veyra::Harvex::DeviceAdderClient::outcome_success) {
        report_failure(send_config_text(SendConfigText::addition_failed));
        return;
    }
    if (get_state() != state_adding_logger) {
        report_failure(send_config_text(SendConfigText::invalid_state));
        return;
    }
    const StrAsc code = security_code_text(run.security_code);
    released.retire(setter);
    SharedPtr<Veyra::Device::SettingsSetter> fresh(new Veyra::Device::SettingsSetter);
    setter = fresh;
    fresh->set_device_name(StrUni(logger_name));
    // With a link to address 7 and the code 4321, setting 55 becomes the number 7 and setting 6
    // the string "4321".
    fresh->add_setting(Veyra::SettingHandle(
        new Veyra::SettingUInt2(pelgram_node_identifier, logger_address)));
    fresh->add_setting(Veyra::SettingHandle(new Veyra::SettingStrAsc(security_code_setting, code)));
    branch.set_state(state_setting_logger);
    fresh->start(this, branch.get_network_mapper().get_rep());
}

void SendConfigWorkflow::on_complete(Veyra::Device::SettingsSetter*, uint4 outcome)
{
    if (outcome != Veyra::Device::SettingsSetterClient::outcome_success) {
        report_failure(send_config_text(SendConfigText::settings_failed));
        return;
    }
    if (get_state() != state_setting_logger) {
        report_failure(send_config_text(SendConfigText::invalid_state));
        return;
    }
    released.retire(file_sender);
    SharedPtr<Veyra::Device::FileSender> fresh(new Veyra::Device::FileSender);
    file_sender = fresh;
    fresh->set_device_name(StrUni(logger_name));
    // The source points into run, which start() cannot overwrite while the state is other than
    // idle.
    fresh->set_source(Veyra::Device::FileSender::send_source_handle(new MySendSource(&run.config_text)));
    fresh->set_file_name(run.file_name);
    branch.set_state(state_sending);
    fresh->start(this, branch.get_network_mapper().get_rep());
}

void SendConfigWorkflow::on_complete(Veyra::Device::FileSender*, uint4 outcome)
{
    // Unlike the two completions above, one out of turn is dropped silently, whatever its outcome.
    if (get_state() != state_sending)
        return;
    if (outcome != Veyra::Device::FileSenderClient::outcome_success) {
        std::ostringstream text;
        Veyra::Device::FileSender::format_outcome(text, outcome);
        // The temporary string lives to the end of this statement, so its pointer holds while the
        // text is formatted.
        report_failure(send_config_format(SendConfigText::send_failed, {text.str().c_str()}));
        return;
    }
    // The engine is stopped before the host hears of the success, and the item is marked before
    // the dialog is told to close. The controls are not enabled again here.
    release_clients();
    branch.end();
    if (callbacks.mark_done)
        callbacks.mark_done();
    if (callbacks.end_modal)
        callbacks.end_modal(modal_ok);
}

} // namespace Tev::Rezevud
