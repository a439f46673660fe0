#pragma once

// Folder names for names that come from outside (profile names, window
// labels): a reversible encoding that gives every name a folder of its own,
// also where Windows would fold two names into one folder or treat a name
// specially. The same rule holds in every build, so a name has one folder
// wherever it runs and the rule is tested on every machine.

#include <optional>
#include <string>
#include <string_view>

namespace kov::text {

// Percent-encodes (as %XX per UTF-8 byte, upper-case hex), leaving
// everything else as it is:
// - '%' itself and '~' (Windows' short 8.3 names hold one);
// - path syntax and what Windows refuses in a name: control characters,
//   DEL, / \ : < > " | ? *;
// - the upper-case letters A-Z and every other character that changes under
//   case mapping (é, Σ, ...), and bytes that are not UTF-8: Windows compares
//   names without case, so only lower-case ASCII and caseless characters stay;
// - the trailing run of dots and blanks, which Windows strips ("." and ".."
//   are wholly such runs);
// - the first letter of a device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$,
//   COM0-COM9, LPT0-LPT9 and COM/LPT with a superscript 1-3), which Windows
//   reserves also with an extension ("nul.txt") or blanks before it.
// So "default", "instance_4321", "win7_4321_chat_window" and "work" stay as
// they are, and "Work" becomes "%57ork".
std::string encode_folder_name(std::string_view name);

// The name back from its folder name; nothing for a malformed escape.
std::optional<std::string> decode_folder_name(std::string_view folder);

}  // namespace kov::text
