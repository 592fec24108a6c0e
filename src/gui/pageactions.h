#pragma once

namespace varnesk {

class TformMain;

// Gives each calculator of the window its page's entries, which the number fields' context
// menus show below their own and whose shortcuts work while the page is shown: "Copy all
// results", "Save design…" (Ctrl+S) and "Open design…" (Ctrl+O), in the window's language.
void installPageActions(TformMain& window);

} // namespace varnesk
