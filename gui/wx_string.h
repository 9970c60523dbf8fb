// Conversions between the foundation's strings and the toolkit's wxString,
// in one place. Foundation texts are UTF-8 (StrAsc) or UTF-16 (StrUni);
// wxString holds whole code points here. Malformed input never fails:
// 8-bit text that is not valid UTF-8 is taken in the ANSI code page (as
// StrUni does), and a lone surrogate becomes U+FFFD.
//
// OwxStringStream is a byte stream whose output collects in a wxString:
// runs of bytes are decoded as UTF-8; bytes that arrive one at a time
// (formatted numbers, put()) are gathered into whole UTF-8 sequences first.
// Like the foundation's string streams it formats numbers in the classic
// locale, whatever the process's locale is.
#pragma once

#include "foundation/strings.h"

#include <wx/string.h>

#include <ostream>
#include <streambuf>

namespace Tev::Gui {

// An empty or null text gives an empty wxString.
wxString make_wx_string(const StrAsc& utf8_text);
wxString make_wx_string(const char* utf8_text);
wxString make_wx_string(const StrUni& text);

// The reverse: UTF-8 and UTF-16 forms of a wxString.
StrAsc make_str_asc(const wxString& text);
StrUni make_str_uni(const wxString& text);
// The name the configuration pages know the UTF-8 form by.
inline StrAsc to_str_asc(const wxString& text) { return make_str_asc(text); }

class OwxStringStreamBuffer : public std::streambuf {
public:
    explicit OwxStringStreamBuffer(const wxString& initial = wxString());
    // The text so far; bytes of a sequence still incomplete are taken in the
    // ANSI code page.
    const wxString& str();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    void flush_held();

    wxString target;
    StrUni work;
    char held[4];
    int held_count;
    int held_needed;
};

class OwxStringStream : public std::ostream {
public:
    explicit OwxStringStream(const wxString& initial = wxString());
    // The initial text followed by everything written.
    const wxString& str() { return buffer.str(); }

private:
    OwxStringStreamBuffer buffer;
};

} // namespace Tev::Gui
