#include "flyback/pages.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace varnesk {

namespace {

// The program's pages, in tab order: a page is one line here.
std::vector<PageEntry>& entries() {
    static std::vector<PageEntry> list{
        {psrPage, psrLayout},
        {ssrPage, ssrLayout},
    };
    return list;
}

bool listed = false; // set once the list has been read

// The models, built on the first look-up; a layout is built only when a window asks for it.
const std::vector<const PageSpec*>& models() {
    static const std::vector<const PageSpec*> pages = [] {
        listed = true;
        std::vector<const PageSpec*> list;
        for (const PageEntry& e : entries())
            list.push_back(&e.model());
        return list;
    }();
    return pages;
}

} // namespace

void registerPage(PageEntry entry) {
    if (listed)
        throw std::logic_error("a page is registered after the pages were listed");
    entries().push_back(entry);
}

std::span<const PageSpec* const> allPages() {
    return models();
}

const PageSpec* findPage(std::string_view key) {
    for (const PageSpec* p : allPages())
        if (p->key == key)
            return p;
    return nullptr;
}

const FormLayout& formLayout(const PageSpec& page) {
    const std::vector<const PageSpec*>& pages = models();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i] != &page)
            continue;
        const FormLayout& layout = entries()[i].layout();
        if (&layout.page() != &page)
            throw std::logic_error("the layout registered with page " + std::string(page.key) +
                                   " draws another page");
        return layout;
    }
    throw std::logic_error("page " + std::string(page.key) + " has no registered layout");
}

} // namespace varnesk
