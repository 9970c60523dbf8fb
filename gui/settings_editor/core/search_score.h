// The settings editor's search: how far a row's name is from what the user
// typed, as the smallest number of edits that turn the pattern into some
// part of the name.
#pragma once

#include "foundation/strings.h"

namespace PanelSettingsEditor2 {

// -1 for an empty name. A pattern of fewer than 2 characters scores 0 when
// the name holds it and the name's length otherwise (so an empty pattern,
// which no name "holds", reaches only names shorter than 2 characters).
// Otherwise the least edit distance between the pattern and any substring of
// the name. Characters are UTF-8 code points, compared in upper case unless
// case_sensitive; bytes that are not UTF-8 count as characters of their own.
int match_score(const StrAsc& name, const StrAsc& pattern, bool case_sensitive = false);

// A row the search offers: a score below 2. Gives up early on a pattern so
// much longer than the name that it cannot get there, so a pasted megabyte
// costs no more than its length.
bool search_matches(const StrAsc& name, const StrAsc& pattern);

} // namespace PanelSettingsEditor2
