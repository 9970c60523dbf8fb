/*
 * Registers a factory or a launcher for each logger page and wizard in a single step. The function
 * takes the current set of parts, overwrites the entries it provides and stores the set again,
 * which is how entries from elsewhere survive. Page factories return a new window whose parent is
 * the context's notebook, while the restore, backup and recovery entries run their wizard directly
 * and return nothing.
 */
#include "apps/tunevo/logger/logger_pages.h"

#include "apps/tunevo/logger/core/collect_rules.h"
#include "apps/tunevo/logger/core/logger_page_texts.h"
#include "apps/tunevo/logger/constants_core/constant_expressions.h"
#include "apps/tunevo/logger/constants_core/constant_texts.h"
#include "apps/tunevo/logger/data_collect_panel.h"
#include "apps/tunevo/logger/file_control_panel.h"
#include "apps/tunevo/logger/program_constants_panel.h"
#include "apps/tunevo/logger/data_monitor_panel.h"
#include "apps/tunevo/logger/backup_logger_wizard.h"
#include "apps/tunevo/logger/core/recovery_strings.h"
#include "apps/tunevo/logger/data_recovery_wizard.h"
#include "apps/tunevo/logger/restore_logger_wizard.h"
#include "apps/tunevo/logger/logger_control_panel.h"

#include <wx/notebook.h>

void register_logger_pages()
{
    // The result is dropped here and in the similar calls below: they are made only for the effect
    // of the call itself.
    PanelDataCollectHelpers::data_collect_strings();
    PanelFileControlHelpers::file_control_strings();
    // A local value: changes to it count only once set_logger_parts() stores it at the end.
    DevPelgramLogger::LoggerParts parts = DevPelgramLogger::get_logger_parts();
    parts.data_collect = [](const DevPelgramLoggerHelpers::PageContext& context) -> wxWindow* {
        return new PanelDataCollect(context.notebook, context, u"logger");
    };
    Tev::Tunevo::data_monitor_strings();
    parts.data_monitor = [](const DevPelgramLoggerHelpers::PageContext& context) -> wxWindow* {
        // Casting the address gives null for another logger type, where casting the reference
        // would throw.
        auto* pelgram = dynamic_cast<DevPelgramLogger*>(&context.logger);
        // True for a logger that is not a DevPelgramLogger; otherwise the logger's own option
        // decides.
        return new PanelDataMonitor(context.notebook, context, u"logger", !pelgram || pelgram->get_data_monitor_option());
    };
    parts.file_control = [](const DevPelgramLoggerHelpers::PageContext& context) -> wxWindow* {
        return new PanelFileControl(context.notebook, context, u"Logger");
    };
    parts.restore = [](DevPelgramLogger& logger, DeviceHost& host) { RestoreLoggerWizard::run(logger, host); };
    parts.backup = [](DevPelgramLogger& logger, DeviceHost& host) { run_backup_logger_wizard(logger, host); };
    DataRecoveryHelpers::recovery_strings();
    parts.data_recovery = [](DevPelgramLogger& logger, DeviceHost& host) { run_data_recovery_wizard(logger, host); };
    PanelProgramConstantsHelpers::program_constants_strings();
    PanelProgramConstantsHelpers::constants_token_factory();
    parts.program_constants = [](const DevPelgramLoggerHelpers::PageContext& context,
                                 const Tev::SharedPtr<Tev::Xml::Element>& constants) -> wxWindow* {
        // The seed is loaded anew for each page that is built, not once at registration.
        return new PanelProgramConstants(context.notebook, context, u"logger", constants,
                                         PanelProgramConstantsHelpers::ProgramTextSeed::load());
    };
    Tev::Tunevo::logger_control_strings();
    parts.logger_control = [](const DevPelgramLoggerHelpers::PageContext& context) -> wxWindow* {
        // The Pelgram loggers show the clock, not the station name, and
        // take Format CPU and Retrieve Program from their type.
        PanelLoggerControl::Options options;
        if (auto* pelgram = dynamic_cast<DevPelgramLogger*>(&context.logger)) {
            // Order matters: element 0 is the Format option, element 1 the Retrieve option.
            options.show_format = pelgram->get_logger_control_options()[0];
            options.show_retrieve = pelgram->get_logger_control_options()[1];
        }
        // Stays empty without a manager, and the panel is still built.
        Tev::SharedPtr<Tev::Tunevo::SessionBase> session;
        if (context.manager)
            session = context.manager->get_session();
        return new PanelLoggerControl(context.notebook, context, u"logger", options, session);
    };
    DevPelgramLogger::set_logger_parts(parts);
}
