/*
 * Finds the user's locale name, cuts a locale name down to its language and territory, and turns
 * numeric language ids into English names. The first two steps chain: the name that
 * user_locale_name returns has the form locale_language_code takes. The id lookup stands apart and
 * reads only the two constant tables, so it needs no lock. The one piece of changeable state is
 * the override string, which the testing setter writes and user_locale_name reads, both under the
 * same mutex.
 */
#include "platform/locale.h"

#include <cstdlib>
#include <mutex>

namespace Tev::Platform {

namespace {

// Guards locale_override, which one thread may replace while another is copying it.
std::mutex override_mutex;
// Empty means no override, so an empty locale name cannot itself be simulated through it.
std::string locale_override;

struct LanguageName {
    // One row serves all sub-languages: 1031, 2055 and 3079 each leave 7 in the low ten bits and
    // so share "German".
    std::uint32_t primary;
    const char* name;
};

// Primary language (id AND 0x3FF) to its English name.
constexpr LanguageName languages[] = {
    {1, "Arabic"},      {2, "Bulgarian"},   {3, "Catalan"},     {4, "Chinese"},     {5, "Czech"},
    {6, "Danish"},      {7, "German"},      {8, "Greek"},       {9, "English"},     {10, "Spanish"},
    {11, "Finnish"},    {12, "French"},     {13, "Hebrew"},     {14, "Hungarian"},  {15, "Icelandic"},
    {16, "Italian"},    {17, "Japanese"},   {18, "Korean"},     {19, "Dutch"},      {20, "Norwegian"},
    {21, "Polish"},     {22, "Portuguese"}, {24, "Romanian"},   {25, "Russian"},    {26, "Croatian"},
    {27, "Slovak"},     {28, "Albanian"},   {29, "Swedish"},    {30, "Thai"},       {31, "Turkish"},
    {32, "Urdu"},       {33, "Indonesian"}, {34, "Ukrainian"},  {35, "Belarusian"}, {36, "Slovenian"},
    {37, "Estonian"},   {38, "Latvian"},    {39, "Lithuanian"}, {41, "Persian"},    {42, "Vietnamese"},
    {43, "Armenian"},   {44, "Azerbaijani"}, {45, "Basque"},    {47, "Macedonian"}, {54, "Afrikaans"},
    {55, "Georgian"},   {56, "Faroese"},    {57, "Hindi"},      {62, "Malay"},      {63, "Kazakh"},
    {64, "Kyrgyz"},     {65, "Kiswahili"},  {67, "Uzbek"},      {68, "Tatar"},      {69, "Bangla"},
    {70, "Punjabi"},    {71, "Gujarati"},   {72, "Odia"},       {73, "Tamil"},      {74, "Telugu"},
    {75, "Kannada"},    {76, "Malayalam"},  {77, "Assamese"},   {78, "Marathi"},    {79, "Sanskrit"},
    {80, "Mongolian"},  {86, "Galician"},   {89, "Sindhi"},     {96, "Kashmiri"},   {97, "Nepali"},
    {101, "Divehi"},
};

struct Country {
    // The whole 16-bit id, sub-language included: 2055 is 2 * 1024 + 7, primary language 7 with
    // sub-language 2.
    std::uint32_t id;
    const char* country;
    // Needed where one primary number covers several languages: 2074 and 3098 both reduce to 26,
    // which the language table names "Croatian", so their rows carry "Serbian" themselves.
    const char* language;   // when it differs from the primary language's name
};

// Searched from the front by exact id, so the order of rows is free, but a second row with the
// same id would never be reached. A new row needs either its primary number in the table above or
// a language name of its own; otherwise the lookup fails and its country is dropped.
constexpr Country countries[] = {
    {1025, "Saudi Arabia", nullptr},   {2049, "Iraq", nullptr},          {3073, "Egypt", nullptr},
    {4097, "Libya", nullptr},          {5121, "Algeria", nullptr},       {6145, "Morocco", nullptr},
    {7169, "Tunisia", nullptr},        {8193, "Oman", nullptr},          {9217, "Yemen", nullptr},
    {10241, "Syria", nullptr},         {11265, "Jordan", nullptr},       {12289, "Lebanon", nullptr},
    {13313, "Kuwait", nullptr},        {14337, "United Arab Emirates", nullptr},
    {15361, "Bahrain", nullptr},       {16385, "Qatar", nullptr},        {1026, "Bulgaria", nullptr},
    {1027, "Spain", nullptr},          {1028, "Taiwan", nullptr},        {2052, "China", nullptr},
    {3076, "Hong Kong SAR", nullptr},  {4100, "Singapore", nullptr},     {5124, "Macao SAR", nullptr},
    {1029, "Czechia", nullptr},        {1030, "Denmark", nullptr},       {1031, "Germany", nullptr},
    {2055, "Switzerland", nullptr},    {3079, "Austria", nullptr},       {4103, "Luxembourg", nullptr},
    {5127, "Liechtenstein", nullptr},  {1032, "Greece", nullptr},        {1033, "United States", nullptr},
    {2057, "United Kingdom", nullptr}, {3081, "Australia", nullptr},     {4105, "Canada", nullptr},
    {5129, "New Zealand", nullptr},    {6153, "Ireland", nullptr},       {7177, "South Africa", nullptr},
    {8201, "Jamaica", nullptr},        {10249, "Belize", nullptr},       {11273, "Trinidad and Tobago", nullptr},
    {12297, "Zimbabwe", nullptr},      {13321, "Philippines", nullptr},  {1034, "Spain", nullptr},
    {2058, "Mexico", nullptr},         {3082, "Spain", nullptr},         {4106, "Guatemala", nullptr},
    {5130, "Costa Rica", nullptr},     {6154, "Panama", nullptr},        {7178, "Dominican Republic", nullptr},
    {8202, "Venezuela", nullptr},      {9226, "Colombia", nullptr},      {10250, "Peru", nullptr},
    {11274, "Argentina", nullptr},     {12298, "Ecuador", nullptr},      {13322, "Chile", nullptr},
    {14346, "Uruguay", nullptr},       {15370, "Paraguay", nullptr},     {16394, "Bolivia", nullptr},
    {17418, "El Salvador", nullptr},   {18442, "Honduras", nullptr},     {19466, "Nicaragua", nullptr},
    {20490, "Puerto Rico", nullptr},   {1035, "Finland", nullptr},       {1036, "France", nullptr},
    {2060, "Belgium", nullptr},        {3084, "Canada", nullptr},        {4108, "Switzerland", nullptr},
    {5132, "Luxembourg", nullptr},     {6156, "Monaco", nullptr},        {1037, "Israel", nullptr},
    {1038, "Hungary", nullptr},        {1039, "Iceland", nullptr},       {1040, "Italy", nullptr},
    {2064, "Switzerland", nullptr},    {1041, "Japan", nullptr},         {1042, "Korea", nullptr},
    {1043, "Netherlands", nullptr},    {2067, "Belgium", nullptr},       {1044, "Norway", nullptr},
    {2068, "Norway", nullptr},         {1045, "Poland", nullptr},        {1046, "Brazil", nullptr},
    {2070, "Portugal", nullptr},       {1048, "Romania", nullptr},       {1049, "Russia", nullptr},
    {1050, "Croatia", nullptr},        {2074, "Serbia", "Serbian"},      {3098, "Serbia", "Serbian"},
    {1051, "Slovakia", nullptr},       {1052, "Albania", nullptr},       {1053, "Sweden", nullptr},
    {2077, "Finland", nullptr},        {1054, "Thailand", nullptr},      {1055, "Turkey", nullptr},
    {1056, "Pakistan", nullptr},       {2080, "India", nullptr},         {1057, "Indonesia", nullptr},
    {1058, "Ukraine", nullptr},        {1059, "Belarus", nullptr},       {1060, "Slovenia", nullptr},
    {1061, "Estonia", nullptr},        {1062, "Latvia", nullptr},        {1063, "Lithuania", nullptr},
    {1065, "Iran", nullptr},           {1066, "Vietnam", nullptr},       {1067, "Armenia", nullptr},
    {1068, "Azerbaijan", nullptr},     {2092, "Azerbaijan", nullptr},    {1069, "Spain", nullptr},
    {1071, "North Macedonia", nullptr}, {1078, "South Africa", nullptr}, {1079, "Georgia", nullptr},
    {1080, "Faroe Islands", nullptr},  {1081, "India", nullptr},         {1086, "Malaysia", nullptr},
    {2110, "Brunei", nullptr},         {1087, "Kazakhstan", nullptr},    {1088, "Kyrgyzstan", nullptr},
    {1089, "Kenya", nullptr},          {1091, "Uzbekistan", nullptr},    {2115, "Uzbekistan", nullptr},
    {1092, "Russia", nullptr},         {1093, "India", nullptr},         {1094, "India", nullptr},
    {1095, "India", nullptr},          {1096, "India", nullptr},         {1097, "India", nullptr},
    {1098, "India", nullptr},          {1099, "India", nullptr},         {1100, "India", nullptr},
    {1101, "India", nullptr},          {1102, "India", nullptr},         {1103, "India", nullptr},
    {1104, "Mongolia", nullptr},       {1110, "Spain", nullptr},         {1113, "India", nullptr},
    {2137, "Pakistan", nullptr},       {1120, "India", nullptr},         {2144, "India", nullptr},
    {1121, "Nepal", nullptr},          {2145, "India", nullptr},         {1125, "Maldives", nullptr},
};

} // namespace

std::string user_locale_name()
{
    {
        // Held through the copy into the return value and released before the environment is read.
        std::lock_guard<std::mutex> guard(override_mutex);
        if (!locale_override.empty())
            return locale_override;
    }
    // The order is the precedence: the first variable with a non-empty value wins and the later
    // ones are not looked at.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to nothing counts as unset: with LC_ALL empty and LANG "de_CH.UTF-8", the
        // search goes on to LANG. The value is returned as it stands, with no check that such a
        // locale exists.
        if (value && *value)
            return value;
    }
    return "C";
}

std::string locale_language_code(std::string_view locale_name)
{
    // Cuts at whichever separator comes first, so "sr_RS@latin" gives "sr_RS" although it has no
    // dot. With neither present, find_first_of returns npos and substr keeps the whole name.
    std::string_view code = locale_name.substr(0, locale_name.find_first_of(".@"));
    // Tested after the cut, so that "C.UTF-8" has already become "C". The comparison is exact and
    // minds case.
    if (code.empty() || code == "C" || code == "POSIX")
        return {};
    return std::string(code);
}

// Looks for the full id first and falls back to the primary language, so a known language with an
// unlisted sub-language still succeeds: 6151 gives "German" and no country. The two outputs must
// be different strings, because the fallback depends on language still being empty after country
// is set.
bool language_english_names(std::uint32_t language_id, std::string& language, std::string& country)
{
    // Whatever the caller left in the strings must go first: an old language would suppress the
    // fallback below and make an unknown id look known.
    language.clear();
    country.clear();
    // Bits above the low sixteen are ignored: 0x10407 is looked up as 0x0407, which is 1031,
    // Germany.
    std::uint32_t id = language_id & 0xFFFF;
    for (const Country& c : countries)
        if (c.id == id) {
            country = c.country;
            if (c.language)
                language = c.language;
            break;
        }
    // Reached with a name already set only when the country row supplied one, which must not be
    // overwritten by the primary language's name.
    if (language.empty()) {
        for (const LanguageName& l : languages)
            if (l.primary == (id & 0x3FF)) {
                language = l.name;
                break;
            }
    }
    if (language.empty()) {
        // Keeps the rule that a false return leaves both strings empty, even if a country row
        // matched.
        country.clear();
        return false;
    }
    return true;
}

namespace Testing {
// The override holds for all threads and lasts until the next call, so a test that sets it has to
// reset it or later callers still see it.
void set_user_locale_name(const std::string& name)
{
    std::lock_guard<std::mutex> guard(override_mutex);
    locale_override = name;
}
} // namespace Testing

} // namespace Tev::Platform
