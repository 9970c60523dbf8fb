"""Tests of scripts/check_modal.py on small trees made for each case."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.dirname(__file__))
import check_modal  # noqa: E402
from check_layering_test import check_cases  # noqa: E402


class ModalShows(unittest.TestCase):
    # (case, files added to the base tree, the faults expected as "path:line: start of text")
    CASES = [
        ("the base tree is clean", {}, []),
        ("dialogs shown through the helper",
         {"gui/a.cpp": "int a = Tev::Gui::show_modal(dialog);\n"
                       "int b = Tev::Gui::show_modal(*box, Tev::Gui::Counted::no);\n"
                       'Tev::Gui::message_box("text", "caption", wxOK, this);\n'
                       "Tev::Gui::run_wizard(*wizard, first);\n"}, []),
        ("bare shows on an object, through a pointer and of the dialog itself",
         {"gui/a.cpp": "int a = dialog.ShowModal();\n"
                       "if (box->ShowModal() == wxID_OK)\n"
                       "    return ShowModal ();\n"},
         ["gui/a.cpp:1: a bare ShowModal", "gui/a.cpp:2: a bare ShowModal", "gui/a.cpp:3: a bare ShowModal"]),
        ("a dialog's own override, its definition and its base call",
         {"gui/a.h": "class A : public wxDialog {\n    int ShowModal() override;\n};\n",
          "gui/a.cpp": "int A::ShowModal()\n{\n    arm();\n    return wxDialog::ShowModal();\n}\n"}, []),
        ("bare message boxes and wizard runs",
         {"apps/tool/score/a.cpp": 'wxMessageBox("text", "caption");\n'
                                   "::wxMessageBox(text);\n"
                                   "wizard->RunWizard(first);\n"
                                   "wizard.RunWizard(first);\n"},
         ["apps/tool/score/a.cpp:1: a bare wxMessageBox", "apps/tool/score/a.cpp:2: a bare wxMessageBox",
          "apps/tool/score/a.cpp:3: a bare RunWizard", "apps/tool/score/a.cpp:4: a bare RunWizard"]),
        ("the toolkit's questions count only inside counted_modal",
         {"gui/a.cpp": 'path = wxFileSelector("Choose", folder);\n'
                       "text = Tev::Gui::counted_modal([&] {\n"
                       '    return wxGetTextFromUser(message, caption, wxString(), nullptr);\n'
                       "});\n"
                       "name = wxGetTextFromUser(message);\n"},
         ["gui/a.cpp:1: wxFileSelector outside", "gui/a.cpp:5: wxGetTextFromUser outside"]),
        ("comments, texts and names that only end alike are no shows",
         {"gui/a.cpp": "// dialog.ShowModal() in a comment\n"
                       '/* wxMessageBox("x") */\n'
                       'const char* a = "box->ShowModal()";\n'
                       "my_wxMessageBox(text);\n"
                       "int b = dialog.ShowModalLater();\n"}, []),
        ("tests, tests-only modules and the helper itself are left alone",
         {"gui/tests/a_test.cpp": "dialog.ShowModal();\nwxMessageBox(text);\n",
          "testsupport/gui/run.h": "dialog->ShowModal();\n",
          "gui/modal.cpp": "return dialog.ShowModal();\nreturn wxMessageBox(m, c, s, p);\nwizard.RunWizard(first);\n"},
         []),
    ]

    def test_cases(self):
        check_cases(self, check_modal.check, self.CASES)


if __name__ == "__main__":
    unittest.main()
