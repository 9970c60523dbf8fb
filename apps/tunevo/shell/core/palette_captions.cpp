/*
 * Builds one caption per favourite by comparing its model with that of every other type in the
 * list, so a name is lengthened only where it clashes.
 */
#include "apps/tunevo/shell/core/palette_captions.h"

#include <string_view>

namespace Tev::Tunevo {

namespace {

std::u16string_view caption_view(const StrUni& text) { return {text.c_str(), text.length()}; }

} // namespace

std::vector<StrUni> favourite_captions(const std::vector<FavouriteType>& types)
{
    std::vector<StrUni> captions;
    for (std::size_t i = 0; i < types.size(); ++i) {
        bool same_model = false;
        bool same_category = false;
        for (std::size_t j = 0; j < types.size(); ++j) {
            if (j == i || caption_view(types[j].model) != caption_view(types[i].model))
                continue;
            same_model = true;
            // One other type with both the same model and the same category is enough to make the
            // category useless for telling this one apart.
            same_category = same_category || caption_view(types[j].category) == caption_view(types[i].category);
        }
        StrUni caption = types[i].model;
        if (same_model) {
            // A category that only repeats the model name tells nothing.
            const bool category_tells = !same_category && types[i].category.length() != 0 &&
                                        caption_view(types[i].category) != caption_view(types[i].model);
            // An empty description falls back to the category even when that tells nothing, so
            // KV2700 in category KV2700 becomes "KV2700 – KV2700".
            const StrUni& told = category_tells || types[i].description.length() == 0 ? types[i].category
                                                                                      : types[i].description;
            caption += StrUni(u" \u2013 ");
            caption += told;
        }
        captions.push_back(caption);
    }
    return captions;
}

} // namespace Tev::Tunevo
