// The GUI test programs of Setwell run on its real application object, with
// the services started and the program itself left to each test.
#include "apps/setwell/app.h"
#include "testsupport/gui/gui_harness.h"

int main(int argc, char** argv) { return Tev::Testing::run_gui_tests(argc, argv, new Setwell::MyApp(false)); }
