#pragma once

namespace varnesk {

class TformMain;

// Gives each calculator of the window its page's entries, which the number fields' context
// menus show below their own and whose shortcuts work while the page is shown: "Copy all
// results", "Save design…" (Ctrl+S) and "Open design…" (Ctrl+O), "Checks…" (the list of the
// page's marked checks), and, where the page has a rule for choosing parts, "Choose buildable
// parts" and "Undo choose" (Ctrl+Z), in the window's language.
void installPageActions(TformMain& window);

} // namespace varnesk
