#include "text/folder_name.h"

#include <gtest/gtest.h>

namespace kov::text {
namespace {

TEST(FolderName, OrdinaryNamesStayAndWhatWindowsTreatsSpeciallyIsEncoded) {
  const std::pair<std::string, std::string> cases[] = {
      // ordinary names keep their folders
      {"default", "default"},
      {"instance_4321", "instance_4321"},
      {"win7_4321_chat_window", "win7_4321_chat_window"},
      {"work", "work"},
      {"工作 profile.v2", "工作 profile.v2"},
      {" lead", " lead"},
      {"a.b", "a.b"},
      {"console", "console"},
      {"nullable", "nullable"},
      {"com10", "com10"},
      {"lpt", "lpt"},
      // path syntax and what Windows refuses in a name
      {"../../evil", "..%2F..%2Fevil"},
      {"..\\..\\evil", "..%5C..%5Cevil"},
      {"C:\\Windows", "%43%3A%5C%57indows"},
      {"\\\\server\\share", "%5C%5Cserver%5Cshare"},
      {"/etc", "%2Fetc"},
      {"100%", "100%25"},
      {"a\tb\x7f", "a%09b%7F"},
      {"what?<*>|\"", "what%3F%3C%2A%3E%7C%22"},
      {"a:stream", "a%3Astream"},
      // trailing dots and blanks, which Windows strips
      {".", "%2E"},
      {"..", "%2E%2E"},
      {"...", "%2E%2E%2E"},
      {" ", "%20"},
      {". .", "%2E%20%2E"},
      {"a.", "a%2E"},
      {"a ", "a%20"},
      {"a. .b.", "a. .b%2E"},
      // device names, with or without an extension, in any case
      {"nul", "%6Eul"},
      {"con", "%63on"},
      {"prn", "%70rn"},
      {"aux", "%61ux"},
      {"com1", "%63om1"},
      {"lpt9", "%6Cpt9"},
      {"com0", "%63om0"},
      {"com\u00B9", "%63om\u00B9"},
      {"conin$", "%63onin$"},
      {"conout$.x", "%63onout$.x"},
      {"nul.txt", "%6Eul.txt"},
      {"aux .log", "%61ux .log"},
      {"nul.", "%6Eul%2E"},
      {"NUL", "%4E%55%4C"},
      {"Com1", "%43om1"},
      // case: only caseless characters and lower-case ASCII stay
      {"Work", "%57ork"},
      {"WORK", "%57%4F%52%4B"},
      {"café", "caf%C3%A9"},
      {"Σσ", "%CE%A3%CF%83"},
      {"\u017F", "%C5%BF"},  // long s, which Windows folds with "s"
      // short 8.3 names
      {"progra~1", "progra%7E1"},
      // bytes that are not UTF-8
      {"a\xff", "a%FF"},
      {"\xe4\xb8", "%E4%B8"},
  };
  for (const auto& [name, folder] : cases) {
    EXPECT_EQ(encode_folder_name(name), folder) << name;
    EXPECT_EQ(decode_folder_name(encode_folder_name(name)), name) << "reversible: " << name;
  }
}

TEST(FolderName, MalformedEscapesDoNotDecode) {
  for (const std::string_view folder : {"%", "%4", "a%4", "%zz", "%4e", "%%41"})
    EXPECT_EQ(decode_folder_name(folder), std::nullopt) << folder;
  EXPECT_EQ(decode_folder_name("%41%e4%B8%AD"), std::nullopt) << "lower-case hex is never written";
  EXPECT_EQ(decode_folder_name("%41b"), "Ab");
}

}  // namespace
}  // namespace kov::text
