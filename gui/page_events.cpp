/*
 * Gives the four page event types from the header their one definition.
 */
#include "gui/page_events.h"

wxDEFINE_EVENT(EVT_TEV_PRINT, TevPrintEvent);
wxDEFINE_EVENT(EVT_TEV_PRINT_PREVIEW, TevPrintEvent);
wxDEFINE_EVENT(EVT_TEV_TAB_CHANGED, TevTabChangeEvent);
wxDEFINE_EVENT(EVT_PAGE_REFRESH, wxCommandEvent);
