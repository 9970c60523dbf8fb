#include "tunevo/settingcomp/factory.h"

#include "tunevo/settingcomp/comp_bitfield.h"
#include "tunevo/settingcomp/comp_enum.h"
#include "tunevo/settingcomp/comp_float_array.h"
#include "tunevo/settingcomp/comp_ipaddr.h"
#include "tunevo/settingcomp/comp_scalar.h"
#include "tunevo/settingcomp/comp_string.h"
#include "tunevo/settingcomp/comp_time_stamp.h"
#include "tunevo/settingcomp/comp_tls.h"

namespace Tev::Tunevo::SettingComp {

namespace {

struct Kind {
    const char16_t* name;
    DescBase* (*make)();
};

template <typename D>
DescBase* make() { return new D; }

// Element names and the description class of each; a kind is added by adding
// its row.
const Kind kinds[] = {
    {u"int1", make<CompScalarDesc<int1>>},
    {u"uint1", make<CompScalarDesc<uint1>>},
    {u"int2", make<CompScalarDesc<int2>>},
    {u"uint2", make<CompScalarDesc<uint2>>},
    {u"int4", make<CompScalarDesc<int4>>},
    {u"uint4", make<CompScalarDesc<uint4>>},
    {u"float", make<CompScalarDesc<float>>},
    {u"double", make<CompScalarDesc<double>>},
    {u"enum", make<CompEnumDesc>},
    {u"enumi4", make<CompEnumI4Desc>},
    {u"enumi2", make<CompEnumI2Desc>},
    {u"bool", make<CompScalarDesc<bool>>},
    {u"string", make<StringCompDesc>},
    {u"choice", make<ChoiceCompDesc>},
    {u"bitfield", make<BitfieldDesc>},
    {u"ipaddr", make<CompIpAddrDesc>},
    {u"tls-private-key", make<TlsKeyDesc>},
    {u"tls-certificate", make<TlsCertificateDesc>},
    {u"md-float-array", make<MdFloatArrayDesc>},
    {u"ssid", make<CompSsidDesc>},
    {u"ipaddr6", make<CompIpAddr6Desc>},
    {u"serial-no", make<CompSerialNoDesc>},
    {u"url-address", make<UrlAddressDesc>},
    {u"time-stamp", make<TimeStampDesc>},
    {u"ipaddrany", make<CompIpAddrAnyDesc>},
};

} // namespace

SharedPtr<DescBase> Factory::make_desc(const StrUni& type_name) const
{
    for (const Kind& kind : kinds)
        if (type_name.compare(StrUni(kind.name), false) == 0)
            return SharedPtr<DescBase>(kind.make());
    return SharedPtr<DescBase>();
}

const SharedPtr<Factory>& Factory::instance()
{
    // Never destroyed: descriptions may be read until the very end of the run.
    static const SharedPtr<Factory>* const factory = new SharedPtr<Factory>(new Factory);
    return *factory;
}

} // namespace Tev::Tunevo::SettingComp
