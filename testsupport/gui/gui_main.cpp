// The main of GUI test programs that need no application class of their own.
#include "pictures/toolkit_images.h"
#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <exception>

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override
    {
        // As the programs do at their start: the toolkit's decoders of
        // picture files give way to the picture reader's.
        Tev::Pictures::install_picture_handlers(Tev::Pictures::megapixels(100));
        return true;
    }

    // An exception that left an event handler would end a program: it
    // fails the running test, which goes on.
    bool OnExceptionInMainLoop() override
    {
        try {
            throw;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "an exception left an event handler: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "an exception of unknown type left an event handler";
        }
        return true;
    }
};

} // namespace

int main(int argc, char** argv) { return Tev::Testing::run_gui_tests(argc, argv, new TestApp); }
