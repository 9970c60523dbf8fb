// The captions of the device palette's Favorites category, kept free of the
// toolkit. Two device types may carry one model name (a logger class and the
// generic type of a plain description of the same model); in the category of
// their own they stand under different headers, but among the favourites
// they stand side by side and must be told apart.
#pragma once

#include "foundation/strings.h"

#include <vector>

namespace Tev::Tunevo {

struct FavouriteType {
    StrUni model;
    StrUni category;
    StrUni description;
};

// One caption a type, in the order given: the model name; where another
// listed type has the same one, followed after a dash by the type's
// category, or by its description where the category is the same as the
// other's or only repeats the model name.
std::vector<StrUni> favourite_captions(const std::vector<FavouriteType>& types);

} // namespace Tev::Tunevo
