#include "apps/tunevo/logger/logger_pages.h"

#include "apps/tunevo/logger/core/collect_rules.h"
#include "apps/tunevo/logger/data_collect_panel.h"

#include <wx/notebook.h>

void register_logger_pages()
{
    PanelDataCollectHelpers::data_collect_strings();
    DevPelgramLogger::LoggerParts parts = DevPelgramLogger::get_logger_parts();
    parts.data_collect = [](const DevPelgramLoggerHelpers::PageContext& context) -> wxWindow* {
        return new PanelDataCollect(context.notebook, context, u"logger");
    };
    DevPelgramLogger::set_logger_parts(parts);
}
