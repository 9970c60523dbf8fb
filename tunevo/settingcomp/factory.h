// Factory: turns the element name of a component in a setting catalogue
// ("uint2", "enum", ...) into a new, empty description of that kind.
//
// One factory serves the process (instance()); the setting descriptions ask
// it for one description per component element and skip elements it does
// not know. Names are compared without regard to letter case.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/settingcomp/desc_base.h"

namespace Tev::Tunevo::SettingComp {

class Factory {
public:
    Factory() = default;
    virtual ~Factory() = default;
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;

    // A new description of the kind named, with its kind's first values; an
    // empty pointer for a name that is no kind.
    virtual SharedPtr<DescBase> make_desc(const StrUni& type_name) const;

    // The process-wide factory, made on first use and kept for the run.
    static const SharedPtr<Factory>& instance();
};

} // namespace Tev::Tunevo::SettingComp
