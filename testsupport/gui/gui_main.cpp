// The main of GUI test programs that need no application class of their own.
#include "testsupport/gui/gui_harness.h"

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        return true;
    }
};

} // namespace

int main(int argc, char** argv) { return Tev::Testing::run_gui_tests(argc, argv, new TestApp); }
