#include "help.h"

namespace varnesk::cli {

std::string HelpFormatter::make_description(const CLI::App*) const {
    return {};
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
    return "Usage: " + name + " PAGE [--decimal-symbol=C] [--json] [ITEM ...]\n" + "  or:  " + name +
           " PAGE --batch [--decimal-symbol=C] [--json] [ACTION ...] < designs.csv\n" + "  or:  " + name +
           " PAGE --fields [--language=LANG] [--json]\n\n" + app->get_description() + "\n";
}

std::string helpFooter() {
    // Paragraphs are set apart by blank lines and tagged lines by two blanks, so that
    // help2man keeps them apart in the manual page.
    return R"(Pages:
  psr   primary-side regulation (the page "PSR")
  ssr   secondary-side regulation (the page "SSR")

  The page starts at its default texts, written with the decimal symbol.
  'varnesk-cli PAGE --fields' lists the names of its fields.

Fields:
  With --fields, every field of the page a line, in panel order: its NAME,
  its kind (input, result or editable result), unit, default text, caption
  (Chinese, or English with --language=en) and what the number means in
  English. With --json, an array of objects {"name", "kind", "unit",
  "default", "caption", "englishCaption", "meaning"}.

  A misspelt field, word or page is answered with the names it may have
  meant, such as "page psr has no field 'Voo'; did you mean 'Vo'?".

Items:
  NAME=TEXT   set the text of field NAME exactly as typing it would. The first
              '=' splits, so TEXT may be empty or hold spaces and '='. Any field
              may be set, result fields included.
  clear       press the clear button: "0" into the page's clear list
  design      press the design button: run the design calculation
  verify      press the verification button: run the verification calculation

  Items run from left to right. A calculation stops at the first step that
  meets an unreadable text, a division by zero or an overflow; the results
  written before it stay, the later ones keep their texts.

Output:
  Every field of the page in panel order. Without --json, a table of name,
  text, unit and caption (control characters in texts shown as escapes such
  as \n); --language=en puts the English caption in place of the Chinese.
  With --json, one object such as
  {"page": "psr", "decimalSymbol": ".", "fields": {"NAME": "TEXT", ...},
  "units": {"NAME": "UNIT", ...}, "stops": [{"action": "design", "field":
  "Ipeak", "reason": "division by zero"}]}, where "units" gives each field's
  unit as its label reads ("" for none) and "stops" lists, in order, each
  calculation that stopped early, with the result field of the failing step
  and the reason; a stop at an unreadable text also names the field that
  holds it, as "operand": "Vo". Each stop is also said on standard error,
  as in "design stopped at n: the text '5V' of Vo is not a valid floating
  point value". Bytes that are not UTF-8 are replaced by U+FFFD.

Batch mode:
  With --batch, standard input is CSV (RFC 4180: quoted cells, doubled quotes,
  commas and line breaks inside quotes, CRLF or LF line ends; UTF-8). Its
  first line names fields of the page. Every later row is one design: the page
  starts at its defaults, each cell sets its field's text as typed (an empty
  cell sets an empty text; leave a column out to keep the default), then the
  ACTIONs (clear, design, verify) run in the given order. Blank lines are
  skipped.

  Standard output gets CSV with CRLF line ends: a header of every field in
  panel order and a last column "stops", then one row per input row, written
  as the rows are read. "stops" is empty or names each stop, as in
  "design:Ipeak division by zero", several joined by "; ". With --json, one
  JSON object a line instead, the same object as above.

  An unknown or repeated column, a row with more or fewer cells than the
  header, a misplaced quote or a quote left open at the end is said on
  standard error with its line number; the rows before it stay written and
  nothing after it is.

Decimal symbol:
  Numbers are read and written with one separator character: by default the
  one of the locale (LC_ALL, LC_NUMERIC, LANG), "." when it cannot be read.
  --decimal-symbol takes any single character (UTF-8) but a digit, sign, 'e',
  'E', blank or control character. No thousands separator is used.

Exit status:
  0   every calculation ran to its end
  1   standard input or output failed
  2   usage error (unknown page, field, word or column, bad option, bad
      --decimal-symbol or --language) or bad CSV input; said on standard
      error
  3   a calculation stopped early; every field is still printed

Examples:
  varnesk-cli psr design
      the PSR page's defaults designed, as a table
  varnesk-cli ssr --fields --language=en
      the SSR page's fields with their English captions
  varnesk-cli psr Vo=12 Io=1.5 design verify --json
      a design and its verification, as JSON
  varnesk-cli ssr --decimal-symbol=, Vo=5 Vf=0,4 design
      with a comma as the decimal symbol
  varnesk-cli psr --batch design verify < designs.csv > results.csv
      every row of a spreadsheet designed and verified
)";
}

} // namespace varnesk::cli
