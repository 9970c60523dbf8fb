// For probe programs that tests start unattended: every message box is
// answered with OK and printed on standard output ("box <caption>: <text>")
// instead of shown, so a start-up message cannot block the run; other
// dialogs show as usual. Register it before the toolkit starts.
//
// BoxRecorder does the same inside a test while it lives, keeping
// "<caption>|<text>" of each box instead of printing it; it may answer each
// box by its text, and may first let the box's own loop run what the
// program posted meanwhile, as it runs while a user reads the box.
#pragma once

#include "testsupport/gui/gui_harness.h"

#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace Tev::Testing {

class BoxAnswerer : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (box == nullptr)
            return wxID_NONE;
        std::printf("box %s: %s\n", box->GetCaption().utf8_str().data(), box->GetMessage().utf8_str().data());
        std::fflush(stdout);
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

class BoxRecorder : public wxModalDialogHook {
public:
    // answer: the button a box of that text is answered with (none: OK).
    explicit BoxRecorder(std::function<int(const std::string& text)> answer = {}, bool reading = false)
        : answer(std::move(answer)), reading(reading)
    {
        Register();
    }
    ~BoxRecorder() override { Unregister(); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<std::string> shown;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (box == nullptr)
            return wxID_NONE;
        const std::string text = box->GetMessage().utf8_string();
        shown.push_back(box->GetCaption().utf8_string() + "|" + text);
        if (reading)
            quiet();
        return answer ? answer(text) : wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(const std::string& text)> answer;
    bool reading;
};

} // namespace Tev::Testing
