#pragma once

#include <optional>
#include <string_view>

namespace varnesk {

// The language of the captions, headings, button captions and window title. Field names,
// symbols, units and number texts are the same in both.
enum class Language { chinese, english };

// "zh" or "en"; nullopt for anything else.
std::optional<Language> languageFromCode(std::string_view code);

// A text that the program shows in both of its languages: a field's caption, a check
// parameter's meaning, an entry of the window's menus. The window, the command line and the
// report ask it for the language they show.
struct Bilingual {
    std::string_view chinese;
    std::string_view english;

    constexpr std::string_view in(Language language) const {
        return language == Language::english ? english : chinese;
    }
};

} // namespace varnesk
