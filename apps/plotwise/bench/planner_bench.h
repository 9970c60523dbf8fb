// What the planner's benchmark programs share: the program's surroundings
// in a fresh home (a private registry and data folder, no launcher
// toolbar, a stored-secret key) and its services and registrations, made
// as the program makes them and taken down at the end of the scope. Made
// once the toolkit runs (BenchToolkit).
#pragma once

#include "apps/plotwise/files/plan_archive.h"
#include "apps/plotwise/registrations/registrations.h"
#include "foundation/tests/support/test_secret_key.h"
#include "gui/app_base.h"
#include "pictures/toolkit_images.h"
#include "platform/registry.h"
#include "testsupport/env_guard.h"
#include "testsupport/temp_dir.h"

#include <memory>

namespace Plotwise::Bench {

class PlannerBench {
public:
    explicit PlannerBench(const char* window_class)
    {
        Tev::Platform::Testing::set_registry_folder((dir / "registry").string());
        env.set("XDG_DATA_HOME", (dir / "data").string());
        env.unset("ToolbarPort");
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{window_class, false}, Tev::Gui::ProgramServices::Hooks{});
        Plotwise::register_program_texts();
        Plotwise::register_device_types();
        Plotwise::register_pages();
        Tev::Pictures::install_picture_handlers(Tev::Pictures::megapixels(Plotwise::default_max_background_megapixels));
    }
    ~PlannerBench()
    {
        services.reset();
        Tev::Platform::Testing::set_registry_folder("");
    }
    PlannerBench(const PlannerBench&) = delete;
    PlannerBench& operator=(const PlannerBench&) = delete;

    // The bench's own folder (its plan files, the work folder).
    Tev::Testing::TempDir dir;

private:
    Tev::Testing::TestSecretKey key;
    Tev::Testing::EnvGuard env;
    std::unique_ptr<Tev::Gui::ProgramServices> services;
};

} // namespace Plotwise::Bench
