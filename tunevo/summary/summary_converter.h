// Converters of configuration summaries between the major versions of a
// device's setting catalogue, used when a summary is applied to a device
// whose firmware has another catalogue version. A converter makes a new
// summary of the target version and carries each setting over by its
// identifier, as plain text; for a few device families it maps values whose
// meaning moved between the two versions. Only the device types and version
// pairs of make_summary_converter convert; any other pair is refused with a
// message that names both versions.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "tunevo/settings/setting.h"
#include "tunevo/summary/config_summary.h"

#include <memory>

namespace Tev::Tunevo {

class SummaryConverterBase {
public:
    explicit SummaryConverterBase(uint1 target_major_version);
    virtual ~SummaryConverterBase();
    SummaryConverterBase(const SummaryConverterBase&) = delete;
    SummaryConverterBase& operator=(const SummaryConverterBase&) = delete;

    // A new summary of the target version for the same library and device
    // type (minor version 255, time stamp now, no serial number) holding a
    // converted copy of each setting whose identifier the target catalogue
    // has, in order. Throws MsgExcept "Unable to locate the source device
    // type" when the library lacks the summary's device type,
    // std::invalid_argument "Unsupported major version" when the description
    // lacks the target catalogue, and whatever carrying a setting over
    // throws. The summary passed in is not changed.
    virtual std::unique_ptr<ConfigSummary> convert(const ConfigSummary& summary);
    // Carries one setting's value over: the old plain text read by the new
    // setting.
    virtual void convert_setting(const SharedPtr<Setting>& new_setting, const SharedPtr<Setting>& old_setting);
    // Runs once every setting has been carried over.
    virtual void finish_conversion();

    uint1 get_target_major_version() const { return target_major_version; }

protected:
    uint1 target_major_version;
};

// Device type 1, major 2 to 3: radio modes above 2 (setting 3) moved up by 3.
class ub760_two_to_three : public SummaryConverterBase {
public:
    using SummaryConverterBase::SummaryConverterBase;
    void convert_setting(const SharedPtr<Setting>& new_setting, const SharedPtr<Setting>& old_setting) override;
};

// Device type 3, major 2 to 3: port modes above 3 (setting 2) moved up by 2.
class lf330_two_to_three : public SummaryConverterBase {
public:
    using SummaryConverterBase::SummaryConverterBase;
    void convert_setting(const SharedPtr<Setting>& new_setting, const SharedPtr<Setting>& old_setting) override;
};

// Device types 12, 15 and 18, major 4 to 5: the protocol codes above 5 of
// the port settings 56 and 57 (their first component) moved up by 3.
class kvx700_four_to_five : public SummaryConverterBase {
public:
    using SummaryConverterBase::SummaryConverterBase;
    void convert_setting(const SharedPtr<Setting>& new_setting, const SharedPtr<Setting>& old_setting) override;
};

// Device type 14, major 8 back to 7: the SDC address (setting 1) must be 7
// or 8; measurement mode 3 (setting 0) becomes 4 when channels (setting 6)
// are set.
class jx263_eight_to_seven : public SummaryConverterBase {
public:
    using SummaryConverterBase::SummaryConverterBase;
    void convert_setting(const SharedPtr<Setting>& new_setting, const SharedPtr<Setting>& old_setting) override;
    void finish_conversion() override;

private:
    SharedPtr<Setting> old_setting_0;
    SharedPtr<Setting> new_setting_0;
    SharedPtr<Setting> old_setting_6;
    SharedPtr<Setting> new_setting_6;
};

// The converter for a device type from one major version to another.
// Throws MsgExcept "There is no conversion defined between major version
// <from> and major version <to> for this device." for any other.
std::unique_ptr<SummaryConverterBase> make_summary_converter(uint2 device_type, uint1 from_major, uint1 to_major);

// The summary converted to the target major version by the converter its
// device type and versions call for.
std::unique_ptr<ConfigSummary> convert_summary(const ConfigSummary& summary, uint1 target_major_version);

} // namespace Tev::Tunevo
