#include "framework/downloads/download_line.h"

#include <gtest/gtest.h>

namespace kov::framework {
namespace {

TEST(DownloadLine, NamesAddressChoiceAndOutcomeOnOneLine) {
  struct Case {
    std::string address, choice, outcome, line;
  } cases[] = {
      {"http://127.0.0.1:8000/notes.txt", "/home/u/Downloads/notes.txt", "saved",
       "Download http://127.0.0.1:8000/notes.txt -> /home/u/Downloads/notes.txt: saved"},
      {"blob:http://x/1", "refused", "another download question is open in this window",
       "Download blob:http://x/1 -> refused: another download question is open in this window"},
      // What a page or a server chose cannot start a line of its own.
      {"http://x/a\r\nDownload http://x/b -> /etc/passwd: saved", "/h/\x1b]0;t\x07",
       "failed: bad\x9b"
       "2J",
       "Download http://x/a\\u{d}\\u{a}Download http://x/b -> /etc/passwd: saved -> /h/\\u{1b}]0;t\\u{7}: "
       "failed: bad\\x9b2J"},
  };
  for (const auto& c : cases) EXPECT_EQ(download_line(c.address, c.choice, c.outcome), c.line);
}

TEST(DownloadLine, CutsALongAddressAtAWholeCharacter) {
  const std::string address = "data:text/plain," + std::string(max_logged_address - 17, 'x') + "\xc3\xa9" + "tail";
  const auto line = download_line(address, "cancelled", "nothing written");
  EXPECT_EQ(line, "Download " + address.substr(0, max_logged_address - 1) + "... (" + std::to_string(address.size()) +
                      " bytes) -> cancelled: nothing written");
}

}  // namespace
}  // namespace kov::framework
