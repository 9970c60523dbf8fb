#include "gui/desktop_fonts.h"

#include <fontconfig/fontconfig.h>

namespace Tev::Gui {

bool desktop_fonts_have(unsigned code)
{
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, code);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts != nullptr && fonts->nfont > 0;
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return found;
}

std::thread load_font_configuration()
{
    // The configuration is the process's, made once: whoever comes later
    // finds it loaded (or waits for the one loading it).
    return std::thread([] { FcInit(); });
}

} // namespace Tev::Gui
