/*
 * Tells whether a plan file changed under a window, marks a plan as open, and keeps the list of
 * recent plans free of doubles. Marker names, held markers and recent entries are all compared by
 * the path real_path gives, so that links to one file count as one. A PlanMarker keeps that path
 * beside the marker file it holds.
 */
#include "apps/plotwise/core/plan_sharing.h"

#include "foundation/hex_text.h"
#include "foundation/message_digest.h"
#include "platform/process.h"
#include "platform/user_folders.h"

#include <filesystem>
#include <set>

namespace Plotwise {

namespace {

constexpr const char marker_folder[] = "plotwise-plans";
constexpr const char marker_text_start[] = "Plotwise ";

// The plan's path with its links followed, or as the system writes it when
// it is not there (yet).
std::string real_path(const StrAsc& plan_path)
{
    const std::string native = Tev::Platform::native_path(plan_path.view());
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::absolute(native, error), error);
    return error ? native : real.string();
}

std::uint32_t holder_of(const std::string& text)
{
    // A marker that does not begin as expected gives 0, the value for an unknown holder.
    if (text.rfind(marker_text_start, 0) != 0)
        return 0;
    std::uint64_t id = 0;
    // sizeof counts the closing zero, hence the minus one: "Plotwise 4711" is read from its tenth
    // character and gives 4711.
    for (std::size_t at = sizeof marker_text_start - 1; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        id = id * 10 + std::uint64_t(text[at] - '0');
        // Tested after each digit, while the 64-bit sum cannot yet have overflowed.
        if (id > 0xffffffffu)
            return 0;
    }
    return std::uint32_t(id);
}

} // namespace

PlanStamp stamp_plan_file(const StrAsc& path) { return Tev::Platform::file_stamp(path.view()); }

bool changed_on_disk(const PlanStamp& seen, const PlanStamp& now) { return seen && now && !(*seen == *now); }

std::string plan_marker_path(const StrAsc& plan_path)
{
    const std::string runtime = Tev::Platform::user_runtime_folder();
    if (runtime.empty())
        return {};
    const std::string real = real_path(plan_path);
    Tev::Sha256Digest digest;
    digest.update(real.data(), uint4(real.size()));
    const unsigned char* bytes = digest.final();
    return runtime + "/" + marker_folder + "/" + Tev::hex_text(bytes, 16) + ".open";
}

std::vector<StrAsc> distinct_recent_plans(const std::vector<StrAsc>& recent, std::size_t most)
{
    std::vector<StrAsc> out;
    std::set<std::string> files;
    for (const StrAsc& path : recent) {
        if (out.size() >= most)
            break;
        // The empty test comes first, so an empty entry is never resolved to a path.
        if (!path.empty() && files.insert(real_path(path)).second)
            out.push_back(path);
    }
    return out;
}

std::vector<StrAsc> recent_plans_after_use(const std::vector<StrAsc>& recent, const StrAsc& used, std::size_t most)
{
    // The used path leads, so it is the older entry for the same file that drops out.
    std::vector<StrAsc> all{used};
    all.insert(all.end(), recent.begin(), recent.end());
    return distinct_recent_plans(all, most);
}

bool PlanMarker::holds(const StrAsc& plan_path) const { return file.is_held() && real_path(plan_path) == plan; }

PlanMarker::Take PlanMarker::take(const StrAsc& plan_path)
{
    const std::string real = real_path(plan_path);
    if (file.is_held() && real == plan)
        return {Outcome::taken, 0};
    // The earlier plan's marker goes even if the new one cannot be had.
    release();
    const std::string path = plan_marker_path(plan_path);
    if (path.empty())
        return {};
    std::error_code error;
    // Errors here are passed over: if the folder is unusable, taking the marker fails and the
    // outcome stays unmarked.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::filesystem::permissions(std::filesystem::path(path).parent_path(), std::filesystem::perms::owner_all, error);
    std::string holder;
    const std::string text =
        marker_text_start + std::to_string(Tev::Platform::own_process_id()) + "\n" + real + "\n";
    switch (file.take(path, text, &holder)) {
    case Tev::Platform::MarkerFile::Take::taken:
        // Set only once the marker is held, as holds() relies on both.
        plan = real;
        return {Outcome::taken, 0};
    case Tev::Platform::MarkerFile::Take::held_elsewhere:
        return {Outcome::open_elsewhere, holder_of(holder)};
    case Tev::Platform::MarkerFile::Take::failed:
        break;
    }
    return {};
}

void PlanMarker::release()
{
    file.release();
    plan.clear();
}

} // namespace Plotwise
