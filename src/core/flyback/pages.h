#pragma once

#include "form/formlayout.h"
#include "model/page.h"

namespace varnesk {

// A page of the program: its model and the layout its form is drawn with.
struct PageEntry {
    const PageSpec& (*model)();
    const FormLayout& (*layout)();
};

// Adds a page after the program's own, for a program that carries a page of its own (the tests
// do). Call it before any page is looked up; later it throws std::logic_error, since whatever
// was built from the list before would lack the page.
void registerPage(PageEntry entry);

} // namespace varnesk
