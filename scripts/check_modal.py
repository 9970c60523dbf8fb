#!/usr/bin/env python3
"""Checks that product code shows every modal dialog through gui/modal.h.

    scripts/check_modal.py [source folder]

The helper raises the count of open modal dialogs while one runs, which the
frames' close, the launcher's close request and the timed polls test. Reports,
one line each as "file:line: what", in product code (tests, fuzzing entry
points, benchmarks, tools and tests-only modules are left alone) outside the
helper itself:
  - a call of ShowModal on a dialog (a dialog's own override, its definition
    and its call of the base class's ShowModal are allowed: the helper calls
    the override);
  - a call of wxMessageBox or of a wizard's RunWizard;
  - a call of one of the toolkit's question functions (wxFileSelector,
    wxGetTextFromUser and their kin) that is not inside counted_modal(...).
Exits 1 when anything was reported, 2 when the module list cannot be read.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402

HELPER = ("gui/modal.h", "gui/modal.cpp")

# A ShowModal call: on an object, or unqualified (this dialog's own); not a
# qualified name (an override's definition, a base call) nor a declaration.
SHOW_MODAL = re.compile(r"(?P<before>\.|->|::|\bint\s+|)\s*\bShowModal\s*\(")
BOXES = re.compile(r"(?<![\w:])(?:::)?(wxMessageBox)\s*\(|\bRunWizard\s*\(")
QUESTIONS = re.compile(
    r"(?<![\w:])(?:::)?(wxFileSelector|wxFileSelectorEx|wxLoadFileSelector|wxSaveFileSelector|wxDirSelector|"
    r"wxGetTextFromUser|wxGetPasswordFromUser|wxGetNumberFromUser|wxGetSingleChoice|wxGetSingleChoiceIndex|"
    r"wxGetSingleChoiceData|wxGetSelectedChoices|wxGetMultipleChoices|wxGetColourFromUser|wxGetFontFromUser)\s*\(")
COUNTED = re.compile(r"\bcounted_modal\s*\(")


def line_of(code, position):
    return code.count("\n", 0, position) + 1


def modal_faults(text):
    """(line, what) for each modal show in a source text that bypasses the helper."""
    code = check_layering.strip_comments(text, keep_strings=False)
    faults = []
    for m in SHOW_MODAL.finditer(code):
        if m.group("before") in ("::",) or m.group("before").startswith("int"):
            continue
        faults.append((line_of(code, m.start()), "a bare ShowModal; show it with Tev::Gui::show_modal "
                                                 "(gui/modal.h), which counts it"))
    for m in BOXES.finditer(code):
        what = "wxMessageBox; use Tev::Gui::message_box" if m.group(1) else "RunWizard; use Tev::Gui::run_wizard"
        faults.append((line_of(code, m.start()), f"a bare {what} (gui/modal.h), which counts it"))
    spans = [(m.end() - 1, m.end() - 1 + len(check_layering.call_arguments(code, m.end() - 1)))
             for m in COUNTED.finditer(code)]
    for m in QUESTIONS.finditer(code):
        if not any(start < m.start() < end for start, end in spans):
            faults.append((line_of(code, m.start()), f"{m.group(1)} outside Tev::Gui::counted_modal (gui/modal.h), "
                                                     "so its dialog is not counted"))
    return sorted(faults)


def check(top):
    """The faults of the tree at top, as "path:line: what" lines."""
    modules = check_layering.read_modules(os.path.join(top, "cmake", "modules.txt"))
    faults = []
    for root, dirs, files in os.walk(top):
        dirs[:] = sorted(d for d in dirs if not check_layering.skipped_folder(root, d))
        for name in sorted(files):
            if not name.endswith(check_layering.SOURCE_SUFFIXES):
                continue
            path = os.path.relpath(os.path.join(root, name), top).replace(os.sep, "/")
            folder = check_layering.module_of(path, modules)
            if folder is None or path in HELPER:
                continue
            module = modules[folder]
            if module.tests_only or check_layering.is_test_path(path, folder):
                continue
            with open(os.path.join(top, path), encoding="utf-8", errors="replace") as f:
                faults += [f"{path}:{line}: {what}" for line, what in modal_faults(f.read())]
    return faults


def main(argv):
    return check_layering.run(check, argv, "modal show(s) outside gui/modal.h")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
