/*
 * Checks that a text is an RFC 3339 date-time without keeping its values. Reader moves through the
 * text and keeps only its first failure, after which every step reads nothing. This lets
 * check_rfc3339 call every step in order without branching and still report the earliest problem.
 */
#include "framework/updater/rfc3339.h"

#include <optional>
#include <string>

namespace kov::updater {
namespace {

// Reads on until the first failure, which it keeps; every later step then
// reads nothing.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Reads exactly `count` digits and checks the range only if they all parsed; "2024-1-05" fails
  // at the month, since '-' is not a digit.
  int digits(std::size_t count, const char* component, int min, int max) {
    int value = 0;
    for (std::size_t i = 0; i < count && !failed(); ++i) {
      if (pos_ >= text_.size() || text_[pos_] < '0' || text_[pos_] > '9') {
        fail(std::string("the '") + component + "' component could not be parsed");
        return 0;
      }
      value = value * 10 + (text_[pos_++] - '0');
    }
    // The range is checked against the whole value, so the month "13" parses and is then out of
    // range.
    if (!failed() && (value < min || value > max))
      fail(std::string("the '") + component + "' component is out of range");
    return value;
  }

  void literal(char expected, const char* what) {
    if (!accept(expected)) fail(std::string("expected ") + what);
  }

  bool accept(char c) {
    if (failed()) return false;
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool at_digit() const { return !failed() && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; }
  bool at_end() const { return pos_ == text_.size(); }

  // Keeps the first failure only.
  void fail(std::string message) {
    if (!failed()) failure_ = std::move(message);
  }
  bool failed() const { return failure_.has_value(); }
  Result<void, SyntaxError> result() const {
    if (failure_) return kov::fail(SyntaxError{Syntax::DateTime, *failure_});
    return {};
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::optional<std::string> failure_;
};

// Callers reach this only with a month already checked to be 1 to 12.
int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 1900 is not a leap year, 2000 is.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

Result<void, SyntaxError> check_rfc3339(std::string_view text) {
  Reader r(text);
  const int year = r.digits(4, "year", 0, 9999);
  r.literal('-', "a '-' after the year");
  const int month = r.digits(2, "month", 1, 12);
  r.literal('-', "a '-' after the month");
  const int day = r.digits(2, "day", 1, 31);
  // For example, "2023-02-29" is out of range and "2024-02-29" passes.
  if (!r.failed() && day > days_in_month(year, month)) r.fail("the 'day' component is out of range");
  // accept returns false once anything has failed, and fail keeps the first message, so an earlier
  // error is not replaced here.
  if (!r.accept('T') && !r.accept('t')) r.fail("expected 'T' between the date and the time");
  r.digits(2, "hour", 0, 23);
  r.literal(':', "a ':' after the hour");
  r.digits(2, "minute", 0, 59);
  r.literal(':', "a ':' after the minute");
  r.digits(2, "second", 0, 60);  // 60: a leap second
  if (r.accept('.')) {
    // The '.' needs at least one digit after it; any count of digits is accepted.
    if (!r.at_digit()) r.fail("the 'subsecond' component could not be parsed");
    while (r.at_digit()) r.digits(1, "subsecond", 0, 9);
  }
  // The offset is 'Z' or 'z', or a sign followed by hh:mm.
  if (!r.accept('Z') && !r.accept('z')) {
    if (!r.accept('+') && !r.accept('-')) r.fail("the 'offset' component could not be parsed");
    r.digits(2, "offset hour", 0, 23);
    r.literal(':', "a ':' in the offset");
    r.digits(2, "offset minute", 0, 59);
  }
  // Anything left over, such as a trailing space, fails the check.
  if (!r.at_end()) r.fail("unexpected trailing characters");
  return r.result();
}

}  // namespace kov::updater
