#include "apps/plotwise/dialogs/party_choice.h"

#include <wx/arrstr.h>

#include <algorithm>
#include <cstddef>
#include <vector>

PartyChoice::PartyChoice(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxOwnerDrawnComboBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxArrayString(), wxCB_READONLY,
                           wxDefaultValidator, name)
{
}

void PartyChoice::set_items(const Plotwise::ActivityPartyChoice& choice)
{
    wxArrayString texts;
    texts.Alloc(choice.items.size());
    ids.clear();
    ids.reserve(choice.items.size());
    for (const auto& item : choice.items) {
        texts.Add(wxString::FromUTF8(item.text.c_str()));
        ids.push_back(item.device_id);
    }
    // The widest entry among the longest: measuring thousands of texts
    // took longer than the rest of the dialog.
    std::vector<std::size_t> longest(texts.size());
    for (std::size_t i = 0; i < longest.size(); ++i)
        longest[i] = i;
    const std::size_t measured = std::min<std::size_t>(longest.size(), 24);
    std::partial_sort(longest.begin(), longest.begin() + std::ptrdiff_t(measured), longest.end(),
                      [&](std::size_t a, std::size_t b) { return texts[a].length() > texts[b].length(); });
    widest = 0;
    for (std::size_t i = 0; i < measured; ++i)
        widest = std::max(widest, GetTextExtent(texts[longest[i]]).x);
    // One step: items appended one by one measure and lay out each time.
    Set(texts);
    SetPopupMinWidth(widest + FromDIP(24));
    button_width = GetButtonSize().x;
    InvalidateBestSize();
    SetSelection(choice.selected >= 0 && std::size_t(choice.selected) < ids.size() ? choice.selected : wxNOT_FOUND);
}

wxSize PartyChoice::DoGetBestSize() const
{
    wxSize best = wxOwnerDrawnComboBox::DoGetBestSize();
    const int wanted = widest + button_width + FromDIP(16);
    best.x = std::clamp(wanted, FromDIP(140), FromDIP(360));
    return best;
}

int PartyChoice::get_selected_data() const
{
    const int selected = GetSelection();
    if (selected == wxNOT_FOUND || std::size_t(selected) >= ids.size())
        return -1;
    return int(ids[std::size_t(selected)]);
}

void PartyChoice::select_by_data(int device_id)
{
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (int(ids[i]) == device_id) {
            SetSelection(int(i));
            return;
        }
}
