/*
 * Implements Windows command-line splitting and quoting once, as templates over the character
 * type, for narrow, UTF-16 and wide strings. split reads the program name by its own simpler rule
 * and then each argument by the runtime's backslash-and-quote rules. append_quoted writes an
 * argument so that split reads it back unchanged. join puts a quoted program and quoted arguments
 * into one line.
 */
#include "text/command_line.h"

#include <algorithm>

namespace kov::text {

namespace {

// Only space and tab separate arguments; other whitespace belongs to the argument.
template <class Char>
constexpr bool is_blank(Char c) {
  return c == Char(' ') || c == Char('\t');
}

template <class Char>
std::vector<std::basic_string<Char>> split(std::basic_string_view<Char> line) {
  std::vector<std::basic_string<Char>> arguments;
  std::size_t pos = 0;

  // The program name: a file name, which cannot hold a quote, so quotes
  // only group and backslashes stand for themselves.
  std::basic_string<Char> program;
  bool quoted = false;
  // The program name is always pushed, so an empty line yields one argument: the empty program
  // name.
  for (; pos < line.size(); ++pos) {
    const Char c = line[pos];
    if (c == Char('"')) {
      quoted = !quoted;
    } else if (!quoted && is_blank(c)) {
      // The blank that ends the program name is consumed here; any further blanks are skipped by
      // the loop below.
      ++pos;
      break;
    } else {
      program += c;
    }
  }
  arguments.push_back(std::move(program));

  for (;;) {
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    // Trailing blanks end the split without adding an empty argument.
    if (pos == line.size()) break;

    std::basic_string<Char> argument;
    quoted = false;
    while (pos < line.size()) {
      // Backslashes are counted first, because their meaning depends on whether a quote follows
      // them.
      std::size_t backslashes = 0;
      while (pos < line.size() && line[pos] == Char('\\')) ++backslashes, ++pos;
      if (pos < line.size() && line[pos] == Char('"')) {
        // Three backslashes and a quote give one backslash and a literal quote. Four backslashes
        // and a quote give two backslashes and toggle quoting.
        argument.append(backslashes / 2, Char('\\'));
        if (backslashes % 2 == 1) {
          argument += Char('"');
        } else if (quoted && pos + 1 < line.size() && line[pos + 1] == Char('"')) {
          // Inside quotes, a doubled quote yields one quote, and quoting stays on.
          argument += Char('"');
          ++pos;
        } else {
          quoted = !quoted;
        }
        ++pos;
        continue;
      }
      // When no quote follows, the backslashes count as they stand, including at the end of the
      // line.
      argument.append(backslashes, Char('\\'));
      // A blank inside quotes stays in the argument; a blank outside quotes ends it.
      if (pos == line.size() || (!quoted && is_blank(line[pos]))) break;
      argument += line[pos++];
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

template <class Char>
void append_quoted(std::basic_string<Char>& out, std::basic_string_view<Char> argument) {
  // A quote alone does not force enclosing, since it is escaped. Only an empty argument or one
  // with a blank or tab is enclosed, so the empty argument survives as "".
  const bool enclose = argument.empty() || std::any_of(argument.begin(), argument.end(), is_blank<Char>);
  if (enclose) out += Char('"');
  std::size_t backslashes = 0;
  for (const Char c : argument) {
    if (c == Char('\\')) {
      ++backslashes;
    } else {
      // Backslashes before a quote are doubled, and the quote escaped.
      if (c == Char('"')) out.append(backslashes + 1, Char('\\'));
      // Backslashes that are not followed by a quote stay single; for example, an unenclosed a\b
      // is written as is.
      backslashes = 0;
    }
    out += c;
  }
  if (enclose) {
    out.append(backslashes, Char('\\'));
    out += Char('"');
  }
}

template <class Char>
std::basic_string<Char> quote(std::basic_string_view<Char> argument) {
  std::basic_string<Char> out;
  append_quoted(out, argument);
  return out;
}

template <class Char>
std::optional<std::basic_string<Char>> join(std::basic_string_view<Char> program,
                                            const std::vector<std::basic_string<Char>>& arguments) {
  // The program is always enclosed in quotes, and its split rule has no escape, so a quote inside
  // it cannot be represented.
  if (program.find(Char('"')) != std::basic_string_view<Char>::npos) return std::nullopt;
  std::basic_string<Char> line;
  line += Char('"');
  line += program;
  line += Char('"');
  // Each argument is preceded by exactly one blank, which split skips as a separator. For example,
  // ["x", "say \"hi\""] is written as "prog" x "say \"hi\"".
  for (const auto& argument : arguments) {
    line += Char(' ');
    append_quoted(line, std::basic_string_view<Char>(argument));
  }
  return line;
}

}  // namespace

// The public overloads only pick the template instance for their character type.
std::vector<std::string> split_command_line(std::string_view line) { return split(line); }
std::vector<std::u16string> split_command_line(std::u16string_view line) { return split(line); }
std::vector<std::wstring> split_command_line(std::wstring_view line) { return split(line); }

std::string quote_argument(std::string_view argument) { return quote(argument); }
std::u16string quote_argument(std::u16string_view argument) { return quote(argument); }
std::wstring quote_argument(std::wstring_view argument) { return quote(argument); }

std::optional<std::string> join_command_line(std::string_view program, const std::vector<std::string>& arguments) {
  return join(program, arguments);
}
std::optional<std::u16string> join_command_line(std::u16string_view program,
                                                const std::vector<std::u16string>& arguments) {
  return join(program, arguments);
}
std::optional<std::wstring> join_command_line(std::wstring_view program, const std::vector<std::wstring>& arguments) {
  return join(program, arguments);
}

}  // namespace kov::text
