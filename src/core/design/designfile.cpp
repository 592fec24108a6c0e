/*
 * Writes a design as a JSON file and reads it back, refusing whatever it cannot take over exactly.
 * Writing goes from the page's texts through designJson to fileText, with check parameters and
 * build request added when a whole session is saved. Reading goes through openDesignFile:
 * parseDesign checks the bytes, the JSON and then each key, convertDecimalSymbol rewrites the
 * numbers for the symbol in use, and checkBuildParts looks the named parts up in the catalogues.
 * Only then does applyDesign put the result into a page or session. Faults found on the way are
 * thrown as DesignFileError through one helper, and openDesignFile puts the path in front.
 */
#include "design/designfile.h"

#include "catalogue/buildcatalogue.h"
#include "catalogue/filereading.h"
#include "design/insulationrequest.h"
#include "model/page.h"
#include "number/numbertext.h"

#include <nlohmann/json.hpp>
#include <utf8proc.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace varnesk {

namespace {

// Written in the order of the page; read into std::map objects, whose insertion stays
// logarithmic in a file of many keys (an ordered object's is linear).
using Json = nlohmann::ordered_json;
using ReadJson = nlohmann::json;

// Keys of varnesk-cli --json that a design does not need; its output opens as it is.
constexpr std::string_view outputKeys[] = {"units", "stops", "checks", "explain"};

// Being noreturn, it lets functions such as pageOf end in a call to it without a return value.
[[noreturn]] void fault(const std::string& what) {
    throw DesignFileError(what);
}

std::string inQuotes(std::string_view text) {
    return quotedExcerpt(text);
}

std::string pageList() {
    std::string list;
    for (const PageSpec* p : allPages())
        list += (list.empty() ? "" : ", ") + std::string(p->key);
    return list;
}

// The byte where the text stops being UTF-8, or npos.
std::size_t firstInvalidUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n =
            utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                             static_cast<utf8proc_ssize_t>(text.size() - at), &c);
        // A negative count marks an invalid sequence. Stopping at 0 as well makes sure that the
        // loop moves on with every round.
        if (n <= 0)
            return at;
        at += static_cast<std::size_t>(n);
    }
    return std::string_view::npos;
}

// "line 3, column 7" of a byte offset, counted from 1.
std::string lineAndColumn(std::string_view text, std::size_t byte) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        // Continuation bytes of UTF-8 (binary 10xxxxxx) are not counted, so a column is a
        // character and not a byte: a two-byte letter moves it by one.
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Builds the JSON value as the library's own parser does and refuses a key given twice in one
// object, which would leave one of two texts unread without a word, in the one look-up that
// inserts it.
class StrictBuilder {
  public:
    explicit StrictBuilder(ReadJson& root) : root_(root) {}

    // The parser stops when a callback returns false. These return true throughout, as a fault
    // leaves by exception instead.
    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(ReadJson::number_integer_t value) { return put(value); }
    bool number_unsigned(ReadJson::number_unsigned_t value) { return put(value); }
    bool number_float(ReadJson::number_float_t value, const ReadJson::string_t& /*text*/) {
        return put(value);
    }
    bool string(ReadJson::string_t& value) { return put(std::move(value)); }
    bool binary(ReadJson::binary_t& value) { return put(std::move(value)); }
    bool start_object(std::size_t /*size*/) { return open(ReadJson::object()); }
    bool start_array(std::size_t /*size*/) { return open(ReadJson::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(ReadJson::string_t& key) {
        auto& object = open_.back()->get_ref<ReadJson::object_t&>();
        // The key goes in with a null that place() overwrites when the value arrives. When the key
        // is already there, emplace returns the existing entry, and the message takes the name
        // from it because `key` may have been moved from.
        const auto [at, added] = object.emplace(std::move(key), nullptr);
        if (!added)
            fault("the key " + inQuotes(at->first) + " is given twice in one object");
        // A std::map does not move its entries when others are added, so this pointer holds until
        // the value is placed.
        slot_ = &at->second;
        return true;
    }
    // A template, so that `e` is thrown with its own type: parseStrictly tells a syntax error from
    // a number out of range by the type it catches.
    template <class Exception>
    bool parse_error(std::size_t /*byte*/, const std::string& /*token*/, const Exception& e) {
        throw e;
    }

  private:
    // Where the next value goes: the root, the end of the open list, or the key just read.
    template <class Value> ReadJson* place(Value&& value) {
        if (open_.empty()) {
            // Parentheses, not braces: the library may read a braced value as a list with that one
            // element.
            root_ = ReadJson(std::forward<Value>(value));
            return &root_;
        }
        if (ReadJson& list = *open_.back(); list.is_array()) {
            auto& items = list.get_ref<ReadJson::array_t&>();
            // Growing the list may move its elements, but no element is open at this moment: a
            // nested list or object is closed before its parent gets the next value. So the
            // pointers in open_ stay valid.
            items.emplace_back(std::forward<Value>(value));
            return &items.back();
        }
        *slot_ = ReadJson(std::forward<Value>(value));
        return slot_;
    }
    template <class Value> bool put(Value&& value) {
        place(std::forward<Value>(value));
        return true;
    }
    // The value is placed in its parent first and then filled in place through the pointer, so
    // closing it only drops the pointer and copies nothing.
    bool open(ReadJson&& value) {
        open_.push_back(place(std::move(value)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    ReadJson& root_;
    std::vector<ReadJson*> open_; // the objects and lists not yet closed, outermost first
    ReadJson* slot_ = nullptr;
};

// Parses a design file's JSON, refusing a key given twice and JSON nested deeper than any design.
ReadJson parseStrictly(std::string_view content) {
    // The depth is measured on the raw text, before any value is built from it.
    if (const auto deep = tooDeepAt(content))
        fault("at " + lineAndColumn(content, *deep) + ": " + tooDeepText("a design file"));
    ReadJson root;
    StrictBuilder builder(root);
    try {
        // The result can be ignored: the builder's callbacks do not return false, and a syntax
        // error arrives as an exception. Anything but white space after the value is a syntax
        // error too. The refusal of a repeated key passes both handlers below and reaches the
        // caller as it is.
        ReadJson::sax_parse(content.begin(), content.end(), &builder);
        return root;
    } catch (const ReadJson::parse_error& e) {
        // The parser counts bytes from 1 and stands one past the end when the input ran out.
        if (e.byte > content.size())
            fault("truncated: the JSON ends before it is complete");
        // Turns the parser's count from 1 into an offset from 0: byte 5 becomes offset 4. A byte
        // of 0 stays 0, as subtracting would wrap round.
        fault("not JSON: a syntax error at " + lineAndColumn(content, e.byte == 0 ? 0 : e.byte - 1));
    } catch (const ReadJson::out_of_range&) {
        fault("not JSON that a design can hold: a number past the range of a double");
    }
}

// Files written before the version was kept are version 1; version 2 keeps the same keys, so both
// read alike. A later version may mean its keys otherwise: it is refused, not guessed at.
void checkFormatVersion(const ReadJson& root) {
    const auto it = root.find("formatVersion");
    if (it == root.end())
        return;
    // A number written with a fraction, such as 2.0, is read as floating point and refused here.
    if (!it->is_number_integer())
        fault("\"formatVersion\" is not a whole number");
    // Positive whole numbers read unsigned, negative ones signed.
    const bool later = it->is_number_unsigned() && it->get<std::uint64_t>() > designFormatVersion;
    // `later` is tested first because a huge unsigned number would not fit the signed type.
    // Versions 1 and 2 return here; 3 is refused as later; 0 and -1 are refused without the words
    // about a later program.
    if (!later && it->get<std::int64_t>() >= 1)
        return;
    static_assert(designFormatVersion == 2, "the words below name the versions read");
    fault("format version " + it->dump() + " is not one this program reads (versions 1 and 2)" +
          (later ? ": a later program wrote the file" : ""));
}

const PageSpec& pageOf(const ReadJson& root) {
    const auto it = root.find("page");
    if (it == root.end())
        fault("no \"page\": not a design");
    if (!it->is_string())
        fault("\"page\" is not a text");
    const std::string key = it->get<std::string>();
    if (const PageSpec* page = findPage(key))
        return *page;
    fault("unknown page " + inQuotes(key) + " (pages: " + pageList() + ")");
}

DecimalSymbol symbolOf(const ReadJson& root) {
    const auto it = root.find("decimalSymbol");
    if (it == root.end())
        fault("no \"decimalSymbol\": the texts cannot be read without it");
    // A value that is no string becomes an empty text here, so that get() does not throw the
    // library's own exception; the test below then refuses it.
    const std::string text = it->is_string() ? it->get<std::string>() : std::string();
    const DecimalSymbol symbol = DecimalSymbol::fromText(text);
    // The symbol must give back exactly the text it was made from, so a text of which it holds
    // only a part is refused.
    if (!it->is_string() || symbol.utf8() != text || !isDecimalSymbolUsable(symbol))
        fault("\"decimalSymbol\" is not one character that can separate a number's fraction");
    return symbol;
}

// Fields are written in page order, and a field's position is its FieldId. Input fields are left
// out of "computed", as the reader takes them as computed anyway. Without a `computed` function
// every result field counts as computed.
Json designJson(const PageSpec& page, const FieldTexts& texts, DecimalSymbol symbol,
                const std::function<bool(FieldId)>& computed) {
    Json fields = Json::object();
    Json computedList = Json::array();
    for (std::size_t i = 0; i < page.fields.size(); ++i) {
        const auto id = static_cast<FieldId>(i);
        const FieldSpec& f = page.fields[i];
        std::string text = texts.text(id);
        // The limit that parseDesign applies, so that a file is not written which could not be
        // opened again. keptText does the same for the names in the build request.
        if (text.size() > designTextMaxBytes)
            fault("the text of " + std::string(f.name) + " is " + std::to_string(text.size()) +
                  " bytes long; a design file keeps texts of up to " + std::to_string(designTextMaxBytes));
        fields[std::string(f.name)] = std::move(text);
        if (f.kind != FieldKind::input && (!computed || computed(id)))
            computedList.push_back(f.name);
    }
    Json root;
    root["formatVersion"] = designFormatVersion;
    root["page"] = page.key;
    root["decimalSymbol"] = symbol.utf8();
    root["fields"] = std::move(fields);
    root["computed"] = std::move(computedList);
    return root;
}

// JSON has no infinity or NaN: the library would write null, which numberOf refuses on reading.
double finiteValue(double value, std::string_view name) {
    if (!std::isfinite(value))
        fault("the value of " + std::string(name) + " is no finite number, which a design file cannot keep");
    return value;
}

std::string keptText(const std::string& text, std::string_view what) {
    if (text.size() > designTextMaxBytes)
        fault("the " + std::string(what) + " is " + std::to_string(text.size()) +
              " bytes long; a design file keeps texts of up to " + std::to_string(designTextMaxBytes));
    return text;
}

// The position in checkParameters() is also the index into the options, here and in
// checkOptionsOf.
Json checkParametersJson(const CheckOptions& options) {
    Json out = Json::object();
    for (std::size_t i = 0; i < checkParameters().size(); ++i)
        out[std::string(checkParameters()[i].name)] =
            finiteValue(options.value(i), checkParameters()[i].name);
    return out;
}

Json buildRequestJson(const BuildChoice& choice) {
    const BuildSettings& s = choice.settings;
    Json settings = Json::object();
    // p.value is a pointer to a member of BuildSettings, so the two tables decide which numbers
    // are kept, and a new entry is saved and read without a change here. Both share one JSON
    // object, so a name may stand in only one of them.
    for (const auto list : {buildParameters(), simulationParameters()})
        for (const BuildParameter& p : list)
            settings[std::string(p.name)] = finiteValue(s.*p.value, p.name);
    Json out;
    out["core"] = keptText(choice.core, "core's name");
    out["material"] = keptText(s.material, "material's name");
    out["insulation"] = insulationName(s.insulation);
    out["arrangement"] = arrangementName(s.arrangement);
    out["enamel"] = keptText(s.enamel, "enamel's class");
    out["settings"] = std::move(settings);
    out["insulationStandard"] = insulationStandardJson(s.insulationStandard);
    return out;
}

std::string fileText(const Json& root) {
    // Indents by two spaces and keeps characters beyond ASCII as they are. Bytes that are not
    // UTF-8 become the replacement character, where the library's default would be to throw.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// A number of the check parameters or the build settings: what `name` takes.
double numberOf(const ReadJson& value, const std::string& name) {
    // Whole numbers and fractions both pass and become a double; true, null and a number in quotes
    // do not.
    if (!value.is_number())
        fault("the value of " + name + " is not a JSON number");
    return value.get<double>();
}

// Reads the file's check parameters over their defaults.
CheckOptions checkOptionsOf(const ReadJson& object) {
    if (!object.is_object())
        fault("\"checkParameters\" is not an object of check parameters and their values");
    // Starts from the defaults, so a parameter that the file leaves out keeps its default value.
    CheckOptions options;
    for (const auto& item : object.items()) {
        const auto index = findCheckParameter(item.key());
        if (!index)
            fault("\"checkParameters\" names " + inQuotes(item.key()) + ", which is no check parameter");
        const CheckParameter& p = checkParameters()[*index];
        const double value = numberOf(item.value(), item.key());
        if (!takes(p, value))
            fault("the check parameter " + item.key() + " is " + item.value().dump() + "; it takes " +
                  valuesWords(p));
        options.set(*index, value);
    }
    // A range's lowest limit above its highest would make every value fail its check.
    for (std::size_t low = 0; low < checkParameters().size(); ++low) {
        const std::string_view name = checkParameters()[low].name;
        if (!name.ends_with("Lowest"))
            continue;
        // Six is the length of "Lowest": gapLowest is paired with gapHighest. A name without such
        // a partner is not compared.
        const std::string highName = std::string(name.substr(0, name.size() - 6)) + "Highest";
        const auto high = findCheckParameter(highName);
        if (high && options.value(low) > options.value(*high))
            fault("the check parameter " + std::string(name) + " is " + writeNumber(options.value(low), {}) +
                  ", above " + highName + " " + writeNumber(options.value(*high), {}) +
                  ": a range's lowest limit may not lie above its highest");
    }
    return options;
}

// An absent key gives the fallback, while a key with a value of the wrong type is refused and not
// replaced by it.
std::string textOf(const ReadJson& object, const char* key, std::string fallback) {
    const auto it = object.find(key);
    if (it == object.end())
        return fallback;
    if (!it->is_string())
        fault("\"buildRequest\": \"" + std::string(key) + "\" is not a text");
    std::string text = it->get<std::string>();
    if (text.size() > designTextMaxBytes)
        fault("\"buildRequest\": \"" + std::string(key) + "\" is " + std::to_string(text.size()) +
              " bytes long, more than the " + std::to_string(designTextMaxBytes) + " a design file keeps");
    return text;
}

// Reads the file's build request over the defaults.
BuildChoice buildChoiceOf(const ReadJson& object) {
    if (!object.is_object())
        fault("\"buildRequest\" is not an object with the core and the build's settings");
    constexpr std::string_view keys[] = {"core",   "material", "insulation",        "arrangement",
                                         "enamel", "settings", "insulationStandard"};
    // An unknown key is refused because a misspelt one would otherwise leave its setting at the
    // default without a word.
    for (const auto& item : object.items())
        if (std::find(std::begin(keys), std::end(keys), item.key()) == std::end(keys))
            fault("\"buildRequest\" has an unknown key " + inQuotes(item.key()));
    BuildChoice choice;
    BuildSettings& s = choice.settings;
    choice.core = textOf(object, "core", "");
    s.material = textOf(object, "material", s.material);
    // The default goes through its name as well, so an absent key and a given one take the same
    // path. This needs insulationFromName to know every name that insulationName gives; the
    // arrangement below works alike.
    const std::string insulation = textOf(object, "insulation", std::string(insulationName(s.insulation)));
    if (const auto i = insulationFromName(insulation))
        s.insulation = *i;
    else
        fault("\"buildRequest\": the insulation " + inQuotes(insulation) + " is neither margin nor tiw");
    const std::string arrangement =
        textOf(object, "arrangement", std::string(arrangementName(s.arrangement)));
    if (const auto a = arrangementFromName(arrangement))
        s.arrangement = *a;
    else
        fault("\"buildRequest\": the arrangement " + inQuotes(arrangement) + " is neither ps nor psp");
    s.enamel = textOf(object, "enamel", s.enamel);
    // The core and the material may be empty, but the enamel's class must name something, as
    // checkBuildParts looks it up in every case.
    if (s.enamel.empty())
        fault("\"buildRequest\": the enamel's class is empty");
    if (const auto settings = object.find("settings"); settings != object.end()) {
        if (!settings->is_object())
            fault("\"buildRequest\": \"settings\" is not an object of settings and their values");
        for (const auto& item : settings->items()) {
            // Stays null when neither table has the name. The tables are the ones that
            // buildRequestJson writes from.
            const BuildParameter* p = nullptr;
            for (const auto list : {buildParameters(), simulationParameters()})
                if (const auto found = std::ranges::find(list, item.key(), &BuildParameter::name);
                    found != list.end())
                    p = &*found;
            if (!p)
                fault("\"buildRequest\": \"settings\" names " + inQuotes(item.key()) +
                      ", which is no build setting");
            const double value = numberOf(item.value(), item.key());
            if (!takes(*p, value))
                fault("the build setting " + item.key() + " is " + item.value().dump() + "; it takes " +
                      valuesWords(*p));
            // Written only after takes() has accepted the value, through the same member pointer
            // that the writer reads.
            s.*p->value = value;
        }
    }
    if (const auto standard = object.find("insulationStandard"); standard != object.end())
        s.insulationStandard = insulationStandardOf(*standard);
    return choice;
}

} // namespace

// Leaves out the check parameters and the build request, so a file with this text opens with the
// defaults for both.
std::string designFileText(const PageSpec& page, const FieldTexts& texts, DecimalSymbol symbol,
                           const std::function<bool(FieldId)>& computed) {
    return fileText(designJson(page, texts, symbol, computed));
}

std::string designFileText(const DesignSession& session) {
    // The session knows which results are calculated, so only those are listed as computed.
    Json root = designJson(session.page(), session.texts(), session.symbol(),
                           [&session](FieldId id) { return session.computed(id); });
    root["checkParameters"] = checkParametersJson(session.checkOptions());
    root["buildRequest"] = buildRequestJson(session.buildChoice());
    return fileText(root);
}

SavedDesign parseDesign(std::string_view content) {
    if (content.empty())
        fault("empty: a design file holds a JSON object");
    // Checked before the parse, so that a wrong encoding is reported as such and not as a syntax
    // error, and so that later messages quote valid text.
    if (const std::size_t bad = firstInvalidUtf8(content); bad != std::string_view::npos)
        fault("not UTF-8 text (at " + lineAndColumn(content, bad) + ")");
    const ReadJson root = parseStrictly(content);
    if (!root.is_object())
        fault("not a design: the JSON is no object");

    // The version comes before all other keys: a later file may hold keys unknown here and should
    // be refused for its version, not for one of them.
    checkFormatVersion(root);
    SavedDesign design;
    // The page is settled before the fields, since field names and their number have a meaning
    // only within a page.
    design.page = &pageOf(root);
    design.symbol = symbolOf(root);
    const PageSpec& page = *design.page;
    for (const auto& item : root.items()) {
        // The keys in outputKeys are accepted here and then not read.
        const std::string& key = item.key();
        const bool known =
            key == "formatVersion" || key == "page" || key == "decimalSymbol" || key == "fields" ||
            key == "computed" || key == "checkParameters" || key == "buildRequest" ||
            std::find(std::begin(outputKeys), std::end(outputKeys), key) != std::end(outputKeys);
        if (!known)
            fault("unknown key " + inQuotes(key));
    }

    const auto fields = root.find("fields");
    if (fields == root.end() || !fields->is_object())
        fault("no \"fields\" object with the texts");
    design.texts.assign(page.fields.size(), {});
    // An empty text is a valid text, so only this list can tell a field left empty from one that
    // the file does not give.
    std::vector<bool> given(page.fields.size(), false);
    for (const auto& item : fields->items()) {
        const auto id = page.find(item.key());
        if (!id)
            fault("page " + std::string(page.key) + " has no field " + inQuotes(item.key()));
        if (!item.value().is_string())
            fault("the text of " + item.key() + " is not a JSON string");
        const std::string& text = item.value().get_ref<const std::string&>();
        if (text.size() > designTextMaxBytes)
            fault("the text of " + item.key() + " is " + std::to_string(text.size()) +
                  " bytes long, more than the " + std::to_string(designTextMaxBytes) +
                  " a design file keeps");
        design.texts[*id] = text;
        given[*id] = true;
    }
    // Each field of the page must be given, and the first missing one in page order is named. A
    // text left out is not taken as empty.
    for (std::size_t i = 0; i < given.size(); ++i)
        if (!given[i])
            fault("no text for the field " + std::string(page.fields[i].name));

    // Inputs count as computed from the start and results only when listed, so a file without
    // "computed" opens with all its results marked as not computed.
    design.computed.assign(page.fields.size(), false);
    for (std::size_t i = 0; i < page.fields.size(); ++i)
        design.computed[i] = page.fields[i].kind == FieldKind::input;
    if (const auto computed = root.find("computed"); computed != root.end()) {
        if (!computed->is_array())
            fault("\"computed\" is not a list of field names");
        for (const ReadJson& name : *computed) {
            // An entry that is no string gives no id, so it is refused by the same test as an
            // unknown name or an input field.
            const auto id = name.is_string() ? page.find(name.get<std::string>()) : std::nullopt;
            if (!id || page.field(*id).kind == FieldKind::input)
                fault("\"computed\" names " +
                      (name.is_string() ? inQuotes(name.get<std::string>()) : excerpt(name.dump())) +
                      ", which is no result field of page " + std::string(page.key));
            design.computed[*id] = true;
        }
    }
    if (const auto checks = root.find("checkParameters"); checks != root.end())
        design.checks = checkOptionsOf(*checks);
    if (const auto build = root.find("buildRequest"); build != root.end())
        design.build = buildChoiceOf(*build);
    return design;
}

// Rewrites each text from the file's symbol to `to` and proves that its meaning stayed the same by
// reading it before and after. When a text is refused, those before it are already converted while
// design.symbol is still the old one, so the caller must drop the design, as openDesignFile does.
void convertDecimalSymbol(SavedDesign& design, DecimalSymbol to) {
    const DecimalSymbol from = design.symbol;
    if (from == to)
        return;
    for (std::size_t i = 0; i < design.texts.size(); ++i) {
        std::string& text = design.texts[i];
        const ReadResult before = parseNumber(text, from);
        std::string converted = text;
        // Only the first symbol found is replaced: from comma to point, 1,5 becomes 1.5. A text
        // that is no number is left as it is, since a comma in it may be plain punctuation.
        if (before.status != ReadStatus::notANumber)
            if (const std::size_t at = converted.find(from.utf8()); at != std::string::npos)
                converted.replace(at, from.utf8().size(), to.utf8());
        const ReadResult after = parseNumber(converted, to);
        // The status must match, and for a number the value to the last bit, which also tells -0
        // from 0. A text that was no number must not become one: where 1.5 is no number with a
        // comma, it would turn into one with a point.
        const bool same = after.status == before.status &&
                          (before.status != ReadStatus::ok || std::bit_cast<std::uint64_t>(after.value) ==
                                                                  std::bit_cast<std::uint64_t>(before.value));
        if (!same) {
            const std::string name(design.page->fields[i].name);
            fault(before.status == ReadStatus::notANumber
                      ? "the text " + inQuotes(text) + " of " + name +
                            " is no number with the file's decimal symbol " + inQuotes(from.utf8()) +
                            ", but would be one with " + inQuotes(to.utf8()) +
                            "; correct it in the file, or open the file where the decimal symbol is " +
                            inQuotes(from.utf8())
                      : "the text " + inQuotes(text) + " of " + name +
                            " cannot be written with the decimal symbol " + inQuotes(to.utf8()) +
                            " and keep its value");
        }
        text = std::move(converted);
    }
    // Set only when every text has been converted, so that the symbol and the texts agree.
    design.symbol = to;
}

void checkBuildParts(const BuildChoice& choice, const BuildCatalogues& catalogues) {
    const auto missing = [](std::string_view part, const std::string& name, std::string_view catalogue) {
        fault("\"buildRequest\": no " + std::string(part) + " " + inQuotes(name) + " in the " +
              std::string(catalogue) + " catalogue");
    };
    // An empty core or material means that none is named, and it passes.
    if (!choice.core.empty() && !findCore(catalogues.cores, choice.core))
        missing("core", choice.core, "core");
    const std::string& material = choice.settings.material;
    if (!material.empty() && !findMaterial(catalogues.materials, material))
        missing("material", material, "material");
    const std::string& enamel = choice.settings.enamel;
    // Triple-insulated wire does not count as an enamel, so its name is refused here even though
    // the wire catalogue holds it.
    if (std::ranges::none_of(catalogues.wires, [&enamel](const WireSize& w) {
            return w.insulation == enamel && w.insulation != tripleInsulated;
        }))
        missing("wire class", enamel, "wire");
}

SavedDesign openDesignFile(const std::string& path, DecimalSymbol symbol) {
    // Makes the exception without throwing it; both handlers below throw it, so a caller catches
    // one type whether the reading or the content failed.
    const auto failed = [&path](const std::string& why) { return DesignFileError(path + ": " + why); };
    std::string content;
    try {
        // The size limit is handed over with the path, so the reading itself is bounded before any
        // parsing starts.
        RegularFile file(path, designFileMaxBytes, "a design file");
        content = file.readAll();
    } catch (const FileReadError& e) {
        throw failed(e.what());
    }
    try {
        SavedDesign design = parseDesign(content);
        // The conversion needs the symbol and page that parseDesign has set. The parts come last,
        // as they depend on the catalogues in use and not on the file alone.
        convertDecimalSymbol(design, symbol);
        checkBuildParts(design.build, currentBuildCatalogues());
        return design;
    } catch (const DesignFileError& e) {
        throw failed(e.what());
    }
}

void applyDesign(const SavedDesign& design, FieldTexts& texts) {
    // Positions in design.texts are FieldIds of design.page, so `texts` must belong to that same
    // page.
    for (std::size_t i = 0; i < design.texts.size(); ++i)
        texts.setText(static_cast<FieldId>(i), design.texts[i]);
}

void applyDesign(const SavedDesign& design, DesignSession& session) {
    applyDesign(design, session.texts());
    for (std::size_t i = 0; i < design.computed.size(); ++i)
        session.setComputed(static_cast<FieldId>(i), design.computed[i]);
    // Both are replaced as a whole: what the file left out goes back to its default and does not
    // keep the session's earlier value.
    session.checkOptions() = design.checks;
    session.buildChoice() = design.build;
}

} // namespace varnesk
