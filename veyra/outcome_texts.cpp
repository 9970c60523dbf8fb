#include "veyra/outcome_texts.h"

namespace Veyra {

void format_outcome_text(std::ostream& out, uint4 outcome, std::initializer_list<OutcomeText> texts,
                         const OutcomeTextSources& sources)
{
    for (const OutcomeText& text : texts) {
        if (text.outcome != outcome)
            continue;
        if (text.text != nullptr)
            out << text.text;
        else if (text.section != nullptr)
            out << sources.section(text.section).get_string(text.entry).c_str();
        else
            sources.format_failure(out, text.entry);
        return;
    }
    sources.format_failure(out, 0);
}

} // namespace Veyra
