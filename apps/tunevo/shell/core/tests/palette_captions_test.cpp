// The favourites' captions: two types of one model told apart.
#include "apps/tunevo/shell/core/palette_captions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tev::Tunevo::FavouriteType;

TEST(PaletteCaptions, TypesSharingAModelNameAreToldApartByCategoryThenDescription)
{
    // In the two-category case the first type is told by its category, while the last has the
    // model's name as category and falls back to its description. CM-200 between them stays bare
    // because no other type shares its model.
    struct CaptionCase {
        const char* what;
        std::vector<FavouriteType> types;
        std::vector<std::string> captions;
    } cases[] = {
        {"none", {}, {}},
        {"names of their own",
         {{u"KV2700", u"Dataloggers", u"a"}, {u"CM-200", u"Peripherals", u"b"}},
         {"KV2700", "CM-200"}},
        {"one model in two categories",
         {{u"KV2700", u"Dataloggers", u"KV2700 datalogger"}, {u"CM-200", u"Peripherals", u"b"},
          {u"KV2700", u"KV2700", u"KV2700 generic"}},
         {"KV2700 \u2013 Dataloggers", "CM-200", "KV2700 \u2013 KV2700 generic"}},
        {"a category of the model's own name without a description",
         {{u"KV2700", u"Dataloggers", u"x"}, {u"KV2700", u"KV2700", u""}},
         {"KV2700 \u2013 Dataloggers", "KV2700 \u2013 KV2700"}},
        {"one model in one category",
         {{u"SE100", u"Sensors", u"SE100 sensor"}, {u"SE100", u"Sensors", u"SE100 interface"}},
         {"SE100 \u2013 SE100 sensor", "SE100 \u2013 SE100 interface"}},
        {"letter case counts", {{u"kv2700", u"A", u"a"}, {u"KV2700", u"B", u"b"}}, {"kv2700", "KV2700"}},
    };
    for (const CaptionCase& c : cases) {
        std::vector<std::string> got;
        for (const auto& caption : Tev::Tunevo::favourite_captions(c.types))
            got.push_back(caption.to_utf8().c_str());
        EXPECT_EQ(got, c.captions) << c.what;
    }
}
