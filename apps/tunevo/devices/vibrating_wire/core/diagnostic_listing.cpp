#include "apps/tunevo/devices/vibrating_wire/core/diagnostic_listing.h"

#include "foundation/packet.h"
#include "foundation/strings.h"
#include "foundation/text_helpers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace Tev::VibratingWire {

namespace {

std::string lower_text(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

bool same_name(const std::string& a, const std::string& b) { return lower_text(a) == lower_text(b); }

const ListedFile* DiagnosticListing::find(const std::string& name) const
{
    for (const ListedFile& file : kept)
        if (same_name(file.name, name))
            return &file;
    return nullptr;
}

ListingChange DiagnosticListing::merge(const std::vector<ListedFile>& listed)
{
    ListingChange change;
    std::vector<ListedFile> old = std::move(kept);
    kept.clear();
    for (const ListedFile& file : listed)
        if (matches_wildcard(StrAsc(file.name.c_str()), StrAsc("*.vw")))
            kept.push_back(file);
    std::stable_sort(kept.begin(), kept.end(), [](const ListedFile& a, const ListedFile& b) {
        return lower_text(a.name) < lower_text(b.name);
    });
    for (const ListedFile& file : old) {
        if (find(file.name) != nullptr)
            continue;
        if (same_name(file.name, current_name))
            current_name.clear();
        change.removed.push_back(file.name);
    }
    for (const ListedFile& file : kept) {
        const bool known = std::any_of(old.begin(), old.end(),
                                       [&](const ListedFile& held) { return same_name(held.name, file.name); });
        if (known)
            continue;
        change.appended.push_back(file.name);
        if (current_name.empty()) {
            current_name = file.name;
            change.select = file.name;
        }
    }
    if (const ListedFile* current = current_name.empty() ? nullptr : find(current_name)) {
        change.select = current->name;
        if (current->stamp && !same_name(*current->stamp, stamp)) {
            stamp = *current->stamp;
            change.fetch = true;
        }
    }
    change.enable = !kept.empty();
    return change;
}

bool DiagnosticListing::choose(const std::string& name)
{
    if (same_name(name, current_name))
        return false;
    const ListedFile* file = find(name);
    if (file == nullptr)
        return false;
    current_name = file->name;
    stamp = file->stamp.value_or(std::string());
    return true;
}

void DiagnosticListing::expect(const std::string& written)
{
    current_name = written + ".vw";
    stamp.clear();
}

std::vector<Repetition> read_repetitions(std::span<const uint1> bytes)
{
    std::vector<Repetition> repetitions;
    const std::size_t count = bytes.size() / diagnostic_record_size;
    repetitions.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        std::vector<uint1> record(bytes.begin() + std::ptrdiff_t(k * diagnostic_record_size),
                                  bytes.begin() + std::ptrdiff_t((k + 1) * diagnostic_record_size));
        // The samples' count at offset 8: beyond the record's room it is
        // taken as the room, so the record never reads into the next one.
        const uint4 samples = uint4(record[8]) << 24 | uint4(record[9]) << 16 | uint4(record[10]) << 8 | record[11];
        if (samples > max_samples) {
            record[8] = 0;
            record[9] = 0;
            record[10] = uint1(max_samples >> 8);
            record[11] = uint1(max_samples & 0xFF);
        }
        Packet message(record.data(), uint4(record.size()), 0, true);
        Repetition repetition{std::make_shared<time_series_type>(), std::make_shared<spectrum_type>()};
        read_vw_record(*repetition.series, *repetition.spectrum, message);
        repetitions.push_back(std::move(repetition));
    }
    return repetitions;
}

RepetitionSpin repetition_spin(int old_value, int old_max, int repetitions)
{
    RepetitionSpin spin{repetitions > 1, old_value, repetitions};
    if (repetitions < old_max)
        spin.value = 1;
    return spin;
}

std::string save_name(const std::string& current)
{
    const auto colon = current.find(':');
    return colon == std::string::npos ? std::string() : current.substr(colon + 1);
}

std::string export_name(const std::string& current, bool local_file)
{
    std::string name = local_file ? std::filesystem::path(current).filename().string() : save_name(current);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name + ".txt";
}

} // namespace Tev::VibratingWire
