#pragma once

// Windows command lines: the one text CreateProcessW takes, and its split
// into arguments by the Microsoft C runtime's rules, so that what one process
// joins the next receives unchanged.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kov::text {

// Splits a command line into its arguments, the program name first.
// The program name ends at the first blank or tab outside double quotes; its
// quotes are dropped and its backslashes are literal. In the other arguments
// 2n backslashes before a double quote read as n and the quote toggles
// quoting, 2n+1 read as n and a literal quote, "" inside quotes reads as one
// quote, and other backslashes are literal.
std::vector<std::string> split_command_line(std::string_view command_line);
std::vector<std::u16string> split_command_line(std::u16string_view command_line);
std::vector<std::wstring> split_command_line(std::wstring_view command_line);

// An argument as it goes into a command line: enclosed in double quotes when
// empty or holding a blank or a tab; a backslash before each double quote;
// backslashes directly before a double quote or the closing quote doubled.
std::string quote_argument(std::string_view argument);
std::u16string quote_argument(std::u16string_view argument);
std::wstring quote_argument(std::wstring_view argument);

// The program in double quotes, then each argument quoted, separated by one
// blank. Nothing when the program holds a double quote, which no quoting can
// carry (no Windows file name holds one). Texts holding U+0000 cannot reach
// CreateProcessW at all; callers refuse them before.
std::optional<std::string> join_command_line(std::string_view program, const std::vector<std::string>& arguments);
std::optional<std::u16string> join_command_line(std::u16string_view program,
                                                const std::vector<std::u16string>& arguments);
std::optional<std::wstring> join_command_line(std::wstring_view program, const std::vector<std::wstring>& arguments);

}  // namespace kov::text
