/*
 * Turns a common setting identifier into the model's own candidates, and picks a logger's
 * deployment pages by filtering one fixed table. The candidates come out in trying order, ready
 * for first_setting, which stops at the first one its lookup finds.
 */
#include "apps/tunevo/devices/kvu/core/kvu_settings.h"

#include "tunevo/library/common_setting_map.h"

namespace DevKvu {

namespace {

// Used by the GOES page's row and by the extra-candidate test, so both speak of the same common
// setting.
constexpr int4 common_goes = 192;

const DeploymentPageRow page_rows[] = {
    {DeploymentPage::datalogger, -1}, {DeploymentPage::ports, -1},        {DeploymentPage::ethernet, 111},
    {DeploymentPage::qrio_ip, 116},   {DeploymentPage::ppp, 125},         {DeploymentPage::cellular, 187},
    {DeploymentPage::jx294, 155},     {DeploymentPage::jx271, 173},       {DeploymentPage::goes, common_goes},
    {DeploymentPage::wifi, 138},      {DeploymentPage::network_services, -1}, {DeploymentPage::tls, 152},
    {DeploymentPage::advanced, -1},
};

} // namespace

std::vector<uint2> get_setting_ids(Model model, int4 common_id, uint1 major_version)
{
    const ModelFacts& facts = model_facts(model);
    std::vector<uint2> ids = Tev::Tunevo::common_setting_ids(facts.map, major_version, common_id);
    if (common_id == common_goes && major_version == 5 && facts.extra_goes_setting != 0)
        ids.push_back(facts.extra_goes_setting);
    return ids;
}

std::span<const DeploymentPageRow> deployment_page_rows() { return page_rows; }

// Rows with -1 are taken without calling has_setting. A logger with none of the settings still
// gets datalogger, ports, network_services and advanced.
std::vector<DeploymentPage> deployment_pages(const std::function<bool(int4)>& has_setting)
{
    std::vector<DeploymentPage> pages;
    for (const DeploymentPageRow& row : page_rows) {
        if (row.needs < 0 || has_setting(row.needs))
            pages.push_back(row.page);
    }
    return pages;
}

} // namespace DevKvu
