// The GUI test programs of Strandview run on its real application object,
// with the services started and the program itself left to each test.
#include "apps/strandview/app.h"
#include "testsupport/gui/gui_harness.h"

int main(int argc, char** argv) { return Tev::Testing::run_gui_tests(argc, argv, new Strandview::MyApp(false)); }
