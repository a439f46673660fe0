/*
 * Parses URL text into a Url and serialises it back. Url::parse trims the input with preprocess
 * and hands it to Parser. Parser's run calls step once per byte plus a final call with the eof
 * sentinel; step switches on state_, writes finished parts into url_ and gathers partial tokens in
 * buffer_. A step that decrements p_ makes the next step see the same byte in its new state.
 * Relative input copies parts from base_, and the Url accessors rebuild host, path, href and
 * origin from the stored fields.
 */
#include "framework/url/url.h"

#include <array>
#include <limits>
#include <utility>

#include "framework/url/encoding.h"
#include "framework/url/host.h"
#include "framework/url/idna.h"

namespace kov::framework::url {

using detail::EncodeSet;

std::string percent_decode_lossy(std::string_view text) { return detail::utf8_lossy(detail::percent_decode(text)); }

std::string utf8_lossy(std::string_view bytes) { return detail::utf8_lossy(bytes); }

namespace {

struct SpecialScheme {
  std::string_view name;
  std::optional<std::uint16_t> default_port;
};

// Schemes that count as special; a port equal to one's default is dropped while parsing.
constexpr std::array<SpecialScheme, 6> special_schemes{{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

const SpecialScheme* find_special(std::string_view scheme) {
  for (const auto& special : special_schemes) {
    if (special.name == scheme) return &special;
  }
  return nullptr;
}

// Returned by at() outside the input; the last step sees it and flushes buffer_.
constexpr int eof = -1;

bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
char lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) { return is_windows_drive_letter(s) && s[1] == ':'; }

// Needs end of text or one of '/', '\\', '?', '#' after the letter pair: "c:/x" qualifies, "c:x"
// does not.
bool starts_with_windows_drive_letter(std::string_view s) {
  return s.size() >= 2 && is_windows_drive_letter(s.substr(0, 2)) &&
         (s.size() == 2 || std::string_view("/\\?#").find(s[2]) != std::string_view::npos);
}

bool is_single_dot(std::string_view s) { return s == "." || detail::ascii_lowercase(s) == "%2e"; }

// Percent-encoded dots count in either case: ".%2E" is a double dot.
bool is_double_dot(std::string_view s) {
  const std::string l = detail::ascii_lowercase(s);
  return l == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e";
}

// Leading and trailing C0 controls and spaces go, and so do all tabs and
// newlines inside.
std::string preprocess(std::string_view input) {
  const auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
  std::string out;
  out.reserve(input.size());
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

}  // namespace

// The basic URL parser's state machine, without state overrides.
class Parser {
 public:
  Parser(std::string input, const Url* base) : in_(std::move(input)), base_(base) {}

  // The loop ends only when a step leaves p_ at or past the end. A step that backs up at eof makes
  // the next state see eof too, so every pending buffer gets flushed.
  Result<Url, ParseError> run() {
    for (;;) {
      if (auto stepped = step(); !stepped) return fail(parse_error(stepped.error()));
      if (p_ >= static_cast<long>(in_.size())) break;
      ++p_;
    }
    return std::move(url_);
  }

 private:
  enum class State {
    SchemeStart,
    Scheme,
    NoScheme,
    SpecialRelativeOrAuthority,
    PathOrAuthority,
    Relative,
    RelativeSlash,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    Authority,
    Host,
    Port,
    File,
    FileSlash,
    FileHost,
    PathStart,
    Path,
    OpaquePath,
    Query,
    Fragment,
  };

  int at(long i) const {
    return i >= 0 && i < static_cast<long>(in_.size()) ? static_cast<unsigned char>(in_[i]) : eof;
  }
  std::string_view remaining() const {
    return p_ + 1 < static_cast<long>(in_.size()) ? std::string_view(in_).substr(p_ + 1) : std::string_view();
  }
  std::string_view from_pointer() const {
    return p_ < static_cast<long>(in_.size()) ? std::string_view(in_).substr(p_) : std::string_view();
  }
  // Decided from url_.scheme_ at the time of the call, so it follows a scheme copied from base_.
  bool special() const { return find_special(url_.scheme_) != nullptr; }
  bool is_slash(int c) const { return c == '/' || (special() && c == '\\'); }

  void copy_authority_from_base() {
    url_.username_ = base_->username_;
    url_.password_ = base_->password_;
    url_.host_kind_ = base_->host_kind_;
    url_.host_ = base_->host_;
    url_.port_ = base_->port_;
  }

  void shorten_path() {
    auto& path = url_.path_;
    if (url_.scheme_ == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) return;
    if (!path.empty()) path.pop_back();
  }

  Result<void, ParseErrorKind> set_host(std::string_view text) {
    auto parsed = KOV_TRY(detail::parse_host(text, special()));
    url_.host_kind_ = parsed.kind;
    url_.host_ = std::move(parsed.text);
    return {};
  }

  // An empty string, not nullopt, so a lone "?" still yields a present, empty query.
  void begin_query() {
    url_.query_ = std::string();
    state_ = State::Query;
  }

  void begin_fragment() {
    url_.fragment_ = std::string();
    state_ = State::Fragment;
  }

  // A "?" starts the query and a "#" the fragment; false for anything else.
  bool begin_query_or_fragment(int c) {
    if (c == '?') begin_query();
    if (c == '#') begin_fragment();
    return c == '?' || c == '#';
  }

  void set_empty_host() {
    url_.host_kind_ = HostKind::Empty;
    url_.host_.clear();
  }

  Result<void, ParseErrorKind> step();

  std::string in_;
  // Not owned; it must stay alive until run returns.
  const Url* base_;
  Url url_;
  long p_ = 0;
  State state_ = State::SchemeStart;
  std::string buffer_;
  // Set at the first '@'; a later '@' shows the earlier one belonged to the userinfo.
  bool at_sign_seen_ = false;
  // True between '[' and ']', so IPv6 colons are not taken as the port separator.
  bool inside_brackets_ = false;
  // Set at the first ':' of the userinfo; everything after it, further colons included, goes to
  // the password.
  bool password_token_seen_ = false;
};

Result<void, ParseErrorKind> Parser::step() {
  const int c = at(p_);
  switch (state_) {
    // A non-letter start means no scheme, and backing up lets NoScheme see the same byte.
    case State::SchemeStart:
      if (is_alpha(c)) {
        buffer_ += lower(c);
        state_ = State::Scheme;
      } else {
        state_ = State::NoScheme;
        --p_;
      }
      break;

    case State::Scheme:
      if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
        buffer_ += lower(c);
      } else if (c == ':') {
        url_.scheme_ = std::exchange(buffer_, {});
        if (url_.scheme_ == "file") {
          state_ = State::File;
        } else if (special() && base_ != nullptr && base_->scheme_ == url_.scheme_) {
          state_ = State::SpecialRelativeOrAuthority;
        } else if (special()) {
          state_ = State::SpecialAuthoritySlashes;
        } else if (remaining().starts_with('/')) {
          state_ = State::PathOrAuthority;
          ++p_;
        } else {
          // No slash after a non-special scheme: the rest becomes one opaque segment, as in
          // "mailto:x".
          url_.opaque_path_ = true;
          url_.path_.assign(1, {});
          state_ = State::OpaquePath;
        }
      } else {
        buffer_.clear();
        state_ = State::NoScheme;
        // Not a scheme after all, as in "a b": run's increment turns -1 into 0, so NoScheme starts
        // again at the first byte.
        p_ = -1;
      }
      break;

    case State::NoScheme:
      if (base_ == nullptr) return fail(ParseErrorKind::RelativeUrlWithoutBase);
      // Against an opaque-path base only a fragment-only reference works: "#x" against "mailto:a"
      // keeps that base's path and query.
      if (base_->opaque_path_ && c != '#') return fail(ParseErrorKind::RelativeUrlWithCannotBeABaseBase);
      if (base_->opaque_path_) {
        url_.scheme_ = base_->scheme_;
        url_.opaque_path_ = true;
        url_.path_ = base_->path_;
        url_.query_ = base_->query_;
        begin_fragment();
      } else {
        state_ = base_->scheme_ == "file" ? State::File : State::Relative;
        --p_;
      }
      break;

    case State::SpecialRelativeOrAuthority:
      if (c == '/' && at(p_ + 1) == '/') {
        state_ = State::SpecialAuthorityIgnoreSlashes;
        ++p_;
      } else {
        state_ = State::Relative;
        --p_;
      }
      break;

    case State::PathOrAuthority:
      if (c == '/') {
        state_ = State::Authority;
      } else {
        state_ = State::Path;
        --p_;
      }
      break;

    case State::Relative:
      url_.scheme_ = base_->scheme_;
      // Slashes are judged with the base scheme just copied, so '\\' counts against an http base.
      if (is_slash(c)) {
        state_ = State::RelativeSlash;
      } else {
        copy_authority_from_base();
        url_.path_ = base_->path_;
        url_.query_ = base_->query_;
        if (!begin_query_or_fragment(c) && c != eof) {
          url_.query_.reset();
          shorten_path();
          state_ = State::Path;
          --p_;
        }
      }
      break;

    case State::RelativeSlash:
      if (special() && (c == '/' || c == '\\')) {
        state_ = State::SpecialAuthorityIgnoreSlashes;
      } else if (c == '/') {
        state_ = State::Authority;
      } else {
        copy_authority_from_base();
        state_ = State::Path;
        --p_;
      }
      break;

    case State::SpecialAuthoritySlashes:
      state_ = State::SpecialAuthorityIgnoreSlashes;
      if (c == '/' && at(p_ + 1) == '/') {
        ++p_;
      } else {
        --p_;
      }
      break;

    case State::SpecialAuthorityIgnoreSlashes:
      if (c != '/' && c != '\\') {
        state_ = State::Authority;
        --p_;
      }
      break;

    case State::Authority:
      if (c == '@') {
        // A second '@' means the first belonged to the userinfo, so it is put back, encoded, ahead
        // of this part.
        if (at_sign_seen_) buffer_.insert(0, "%40");
        at_sign_seen_ = true;
        for (char b : buffer_) {
          if (b == ':' && !password_token_seen_) {
            password_token_seen_ = true;
            continue;
          }
          auto& target = password_token_seen_ ? url_.password_ : url_.username_;
          detail::append_encoded(target, static_cast<unsigned char>(b), EncodeSet::Userinfo);
        }
        buffer_.clear();
      } else if (c == eof || is_slash(c) || c == '?' || c == '#') {
        if (at_sign_seen_ && buffer_.empty()) return fail(ParseErrorKind::EmptyHost);
        // buffer_ holds only the text after the last '@', so rewinding past it lets Host re-read
        // it: for "u@h/" the pointer goes from '/' back to '@', and run's increment lands on 'h'.
        p_ -= static_cast<long>(buffer_.size()) + 1;
        buffer_.clear();
        state_ = State::Host;
      } else {
        buffer_ += static_cast<char>(c);
      }
      break;

    case State::Host:
      if (c == ':' && !inside_brackets_) {
        if (buffer_.empty()) return fail(ParseErrorKind::EmptyHost);
        KOV_TRY(set_host(buffer_));
        buffer_.clear();
        state_ = State::Port;
      } else if (c == eof || is_slash(c) || c == '?' || c == '#') {
        --p_;
        if (special() && buffer_.empty()) return fail(ParseErrorKind::EmptyHost);
        KOV_TRY(set_host(buffer_));
        buffer_.clear();
        state_ = State::PathStart;
      } else {
        if (c == '[') inside_brackets_ = true;
        if (c == ']') inside_brackets_ = false;
        buffer_ += static_cast<char>(c);
      }
      break;

    case State::Port:
      if (is_digit(c)) {
        buffer_ += static_cast<char>(c);
      } else if (c == eof || is_slash(c) || c == '?' || c == '#') {
        if (!buffer_.empty()) {
          unsigned long value = 0;
          for (char d : buffer_) {
            // The check after each digit stops the value at 65536 at most, so "99999" fails at its
            // fifth digit without overflow.
            value = value * 10 + static_cast<unsigned long>(d - '0');
            if (value > 65535) return fail(ParseErrorKind::InvalidPort);
          }
          const auto* scheme = find_special(url_.scheme_);
          if (scheme != nullptr && scheme->default_port == value) {
            url_.port_.reset();
          } else {
            url_.port_ = static_cast<std::uint16_t>(value);
          }
          buffer_.clear();
        }
        state_ = State::PathStart;
        --p_;
      } else {
        return fail(ParseErrorKind::InvalidPort);
      }
      break;

    case State::File:
      url_.scheme_ = "file";
      // A file URL starts with an empty host, replaced later by FileHost or by the base's.
      set_empty_host();
      if (c == '/' || c == '\\') {
        state_ = State::FileSlash;
      } else if (base_ != nullptr && base_->scheme_ == "file") {
        url_.host_kind_ = base_->host_kind_;
        url_.host_ = base_->host_;
        url_.path_ = base_->path_;
        url_.query_ = base_->query_;
        if (!begin_query_or_fragment(c) && c != eof) {
          url_.query_.reset();
          // A drive letter in the input, as in "C|/x" against a file base, replaces the base path
          // instead of extending it.
          if (!starts_with_windows_drive_letter(from_pointer())) {
            shorten_path();
          } else {
            url_.path_.clear();
          }
          state_ = State::Path;
          --p_;
        }
      } else {
        state_ = State::Path;
        --p_;
      }
      break;

    case State::FileSlash:
      if (c == '/' || c == '\\') {
        state_ = State::FileHost;
      } else {
        if (base_ != nullptr && base_->scheme_ == "file") {
          url_.host_kind_ = base_->host_kind_;
          url_.host_ = base_->host_;
          if (!starts_with_windows_drive_letter(from_pointer()) && !base_->path_.empty() &&
              is_normalized_windows_drive_letter(base_->path_[0])) {
            url_.path_.push_back(base_->path_[0]);
          }
        }
        state_ = State::Path;
        --p_;
      }
      break;

    case State::FileHost:
      if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
        --p_;
        if (is_windows_drive_letter(buffer_)) {
          // The drive letter stays in the buffer and becomes the first segment.
          state_ = State::Path;
        } else if (buffer_.empty()) {
          set_empty_host();
          state_ = State::PathStart;
        } else {
          KOV_TRY(set_host(buffer_));
          // A "localhost" host is stored as empty.
          if (url_.host_ == "localhost") set_empty_host();
          buffer_.clear();
          state_ = State::PathStart;
        }
      } else {
        buffer_ += static_cast<char>(c);
      }
      break;

    case State::PathStart:
      // Special schemes consume one leading '/' or '\\', and non-special ones a '/'. For a
      // non-special scheme, '?', '#' or eof leaves the path empty.
      if (special()) {
        state_ = State::Path;
        if (c != '/' && c != '\\') --p_;
      } else if (!begin_query_or_fragment(c) && c != eof) {
        state_ = State::Path;
        if (c != '/') --p_;
      }
      break;

    case State::Path:
      if (c == eof || is_slash(c) || c == '?' || c == '#') {
        const bool slash = is_slash(c);
        // ".." pops a segment and "." adds none, but at the end of the path each leaves an empty
        // last segment, so "/a/.." gives "/" and "/a/." gives "/a/".
        if (is_double_dot(buffer_)) {
          shorten_path();
          if (!slash) url_.path_.emplace_back();
        } else if (is_single_dot(buffer_)) {
          if (!slash) url_.path_.emplace_back();
        } else {
          // The first segment of a file path turns "C|" into "C:".
          if (url_.scheme_ == "file" && url_.path_.empty() && is_windows_drive_letter(buffer_)) buffer_[1] = ':';
          url_.path_.push_back(buffer_);
        }
        buffer_.clear();
        begin_query_or_fragment(c);
      } else {
        detail::append_encoded(buffer_, static_cast<unsigned char>(c), EncodeSet::Path);
      }
      break;

    case State::OpaquePath:
      if (!begin_query_or_fragment(c) && c != eof) {
        // path_[0] exists here because Scheme creates it and NoScheme copies it from an
        // opaque-path base.
        detail::append_encoded(url_.path_[0], static_cast<unsigned char>(c), EncodeSet::C0Control);
      }
      break;

    case State::Query:
      // The query is collected raw and encoded in one pass at its end; special schemes use the set
      // that also encodes '\''.
      if (c == '#' || c == eof) {
        *url_.query_ += detail::percent_encode(buffer_, special() ? EncodeSet::SpecialQuery : EncodeSet::Query);
        buffer_.clear();
        if (c == '#') begin_fragment();
      } else {
        buffer_ += static_cast<char>(c);
      }
      break;

    case State::Fragment:
      if (c != eof) detail::append_encoded(*url_.fragment_, static_cast<unsigned char>(c), EncodeSet::Fragment);
      break;
  }
  return {};
}

Result<Url, ParseError> Url::parse(std::string_view input, const Url* base) {
  // Offsets into a URL are 32-bit in the wider world; longer texts are refused.
  if (input.size() > std::numeric_limits<std::uint32_t>::max()) return fail(parse_error(ParseErrorKind::Overflow));
  return Parser(preprocess(input), base).run();
}

bool Url::is_special() const { return find_special(scheme_) != nullptr; }

std::optional<std::string> Url::host() const {
  switch (host_kind_) {
    case HostKind::None:
      return std::nullopt;
    case HostKind::Ipv6:
      // IPv6 is stored bare and gets its brackets only here.
      return std::string("[").append(host_).append("]");
    default:
      return host_;
  }
}

std::optional<std::string_view> Url::domain() const {
  if (host_kind_ == HostKind::Domain) return host_;
  return std::nullopt;
}

std::string Url::path() const {
  // An opaque path is returned as its single segment. Otherwise each segment gets a leading '/',
  // and an empty list yields an empty string.
  if (opaque_path_) return path_.front();
  std::string out;
  for (const auto& segment : path_) {
    out += '/';
    out += segment;
  }
  return out;
}

std::string Url::href() const {
  std::string out = scheme_ + ":";
  if (host_kind_ != HostKind::None) {
    out += "//";
    // An empty username with a password gives "//:pw@h".
    if (!username_.empty() || !password_.empty()) {
      out += username_;
      if (!password_.empty()) out.append(":").append(password_);
      out += '@';
    }
    out += *host();
    if (port_) out.append(":").append(std::to_string(*port_));
  } else if (!opaque_path_ && path_.size() > 1 && path_[0].empty()) {
    // Keeps "//" at the start of the path from reading as an authority.
    out += "/.";
  }
  out += path();
  if (query_) out.append("?").append(*query_);
  if (fragment_) out.append("#").append(*fragment_);
  return out;
}

std::string Url::origin() const {
  // Only non-file special schemes get a tuple origin: scheme, host with IPv6 brackets, and the
  // port unless it is the default.
  if (scheme_ == "file" || !is_special()) return "null";
  std::string out = scheme_ + "://" + *host();
  if (port_) out.append(":").append(std::to_string(*port_));
  return out;
}

}  // namespace kov::framework::url
