/*
 * Table-driven tests for Url::parse. Accepted absolute inputs must serialise to an expected href.
 * Refused inputs must give an expected error kind, with the kind's name as text. Relative inputs
 * must resolve against a parsed base. Further tests cover internationalised domains (which differ
 * on Windows), the component accessors, host kinds, origins, serialisation round trips and the
 * name of each error kind.
 */
#include "framework/url/url.h"

#include <gtest/gtest.h>

#include <utility>

namespace kov::framework::url {
namespace {

struct Good {
  std::string_view input;
  std::string_view href;
};

// Lets gtest show the input when printing a failing parameter instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Good& c) { return out << c.input; }

class ParsesAbsolute : public testing::TestWithParam<Good> {};

TEST_P(ParsesAbsolute, Href) {
  const auto parsed = Url::parse(GetParam().input);
  // The streamed message is evaluated only when the assertion fails, so error() is read only on a
  // failed parse.
  ASSERT_TRUE(parsed) << parsed.error().text;
  EXPECT_EQ(parsed->href(), GetParam().href);
}

INSTANTIATE_TEST_SUITE_P(
    Standard, ParsesAbsolute,
    testing::Values(
        // Scheme and host are lower-cased; the default port disappears.
        Good{"HTTP://Example.COM:80/a", "http://example.com/a"},
        Good{"https://example.com:443", "https://example.com/"},
        Good{"https://example.com:0443/", "https://example.com/"},
        Good{"http://example.com:8080", "http://example.com:8080/"}, Good{"ws://h:80/", "ws://h/"},
        Good{"wss://h:443/", "wss://h/"}, Good{"ws://h:443/", "ws://h:443/"}, Good{"ftp://h:21/x", "ftp://h/x"},
        Good{"http://h:/", "http://h/"},
        // Leading and trailing controls and blanks go, tabs and newlines anywhere.
        Good{"  \t http://ex\tam\nple.com/ \n", "http://example.com/"},
        // Dot segments, backslashes in special schemes, encoded dots.
        Good{"http://h/a/b/../c/./d", "http://h/a/c/d"}, Good{"http://h/a/b/..", "http://h/a/"},
        Good{"http://h/a/%2e%2E/b", "http://h/b"}, Good{"http://h/../../x", "http://h/x"},
        Good{"http:\\\\h\\a\\b", "http://h/a/b"}, Good{"http:h/x", "http://h/x"},
        Good{"https:////h//x", "https://h//x"}, Good{"foo://h/a\\b", "foo://h/a\\b"},
        // Percent-encoding of each component.
        Good{"http://h/a b/ü?q r'#f g`", "http://h/a%20b/%C3%BC?q%20r%27#f%20g%60"},
        Good{"foo://h/p?q'", "foo://h/p?q'"}, Good{"http://h/%zz%41", "http://h/%zz%41"},
        Good{"http://h/{x}`", "http://h/%7Bx%7D%60"}, Good{"http://us er:pa:ss@h/", "http://us%20er:pa%3Ass@h/"},
        Good{"http://a@b@h/", "http://a%40b@h/"}, Good{"http://:@h/", "http://h/"}, Good{"http://h/?", "http://h/?"},
        Good{"http://h/#", "http://h/#"},
        // Hosts: percent-decoding, IPv4 number forms, IPv6.
        Good{"http://%41.com/", "http://a.com/"}, Good{"http://192.168.0.1/", "http://192.168.0.1/"},
        Good{"http://0x7f.1/", "http://127.0.0.1/"}, Good{"http://0177.0.0.1/", "http://127.0.0.1/"},
        Good{"http://2130706433/", "http://127.0.0.1/"}, Good{"http://127.1/", "http://127.0.0.1/"},
        Good{"http://1.2.3.4./", "http://1.2.3.4/"}, Good{"http://0x/", "http://0.0.0.0/"},
        Good{"http://1.2.3.foo/", "http://1.2.3.foo/"}, Good{"http://[::1]:8080/", "http://[::1]:8080/"},
        Good{"http://[0:0:0:0:0:0:0:1]/", "http://[::1]/"}, Good{"http://[1:0:0:2:0:0:0:3]/", "http://[1:0:0:2::3]/"},
        Good{"http://[1:0::]/", "http://[1::]/"}, Good{"http://[1:2:3:4:5:6:7:8]/", "http://[1:2:3:4:5:6:7:8]/"},
        Good{"http://[::ffff:192.168.0.1]/", "http://[::ffff:c0a8:1]/"}, Good{"http://[ABCD::]/", "http://[abcd::]/"},
        Good{"http://[1:0:1:0:1:0:1:0]/", "http://[1:0:1:0:1:0:1:0]/"},
        // Non-special schemes keep an opaque host, or have none.
        Good{"foo://Host:99/p", "foo://Host:99/p"}, Good{"foo://", "foo://"}, Good{"foo:/a/../b", "foo:/b"},
        Good{"foo:/.//p", "foo:/.//p"}, Good{"mailto:Someone@Example.com", "mailto:Someone@Example.com"},
        Good{"data:text/html,<b> x", "data:text/html,<b> x"}, Good{"javascript:alert(1)", "javascript:alert(1)"},
        Good{"about:blank", "about:blank"}, Good{"sc:\x01x", "sc:%01x"},
        // file: URLs have an empty host unless one is named; "localhost" is none.
        Good{"file:///C:/x", "file:///C:/x"}, Good{"file://localhost/x", "file:///x"},
        Good{"file://Server/share", "file://server/share"}, Good{"file:c|/x/../..", "file:///c:/"},
        Good{"FILE:/x", "file:///x"}));

// An already encoded "xn--" label passes through unchanged. Each host must come out lower-case
// ASCII.
TEST(Url, NonAsciiDomainsBecomePunycode) {
  const struct {
    std::string_view input, host;
  } cases[] = {
      {"http://Bücher.example/", "xn--bcher-kva.example"},
      {"http://例え.テスト/", "xn--r8jz45g.xn--zckzah"},
      {"http://xn--bcher-kva.example/", "xn--bcher-kva.example"},
      {"http://ＥＸＡＭＰＬＥ.com/", "example.com"},  // full-width letters map to ASCII
      {"http://faß.de/", "xn--fa-hia.de"},            // non-transitional: ß stays
  };
  for (const auto& c : cases) {
    const auto parsed = Url::parse(c.input);
#ifdef _WIN32
    // Without ICU's mapping tables such domains are refused, never mangled.
    ASSERT_FALSE(parsed) << c.input;
    // The error text is the kind's name, so the comparison pins the kind too.
    EXPECT_EQ(parsed.error().text, "IdnaError") << c.input;
#else
    ASSERT_TRUE(parsed) << c.input << ": " << parsed.error().text;
    EXPECT_EQ(parsed->host(), c.host) << c.input;
#endif
  }
}

// Bad is one refused input and the error kind it must produce.
struct Bad {
  std::string_view input;
  ParseErrorKind error;
};

std::ostream& operator<<(std::ostream& out, const Bad& c) { return out << c.input; }

class RefusesAbsolute : public testing::TestWithParam<Bad> {};

TEST_P(RefusesAbsolute, WithKind) {
  const auto parsed = Url::parse(GetParam().input);
  // The message runs only on failure, that is, when parsing unexpectedly succeeded, so href() is
  // called only on a valid Url.
  ASSERT_FALSE(parsed) << parsed->href();
  EXPECT_EQ(parsed.error().kind, GetParam().error);
  // The text must equal name() of the kind, which ties the error text to the enum.
  EXPECT_EQ(parsed.error().text, name(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Standard, RefusesAbsolute,
    testing::Values(
        Bad{"http", ParseErrorKind::RelativeUrlWithoutBase}, Bad{"", ParseErrorKind::RelativeUrlWithoutBase},
        Bad{"/index.html", ParseErrorKind::RelativeUrlWithoutBase},
        Bad{"1http://x", ParseErrorKind::RelativeUrlWithoutBase}, Bad{"https://", ParseErrorKind::EmptyHost},
        Bad{"http:///", ParseErrorKind::EmptyHost}, Bad{"http://:80/", ParseErrorKind::EmptyHost},
        Bad{"http://user@/", ParseErrorKind::EmptyHost}, Bad{"http://a b", ParseErrorKind::InvalidDomainCharacter},
        Bad{"http://a<b/", ParseErrorKind::InvalidDomainCharacter},
        Bad{"http://a%25b/", ParseErrorKind::InvalidDomainCharacter},
        Bad{"http://a%00b/", ParseErrorKind::InvalidDomainCharacter},
        Bad{"http://a^b/", ParseErrorKind::InvalidDomainCharacter},
        Bad{"foo://a b/", ParseErrorKind::InvalidDomainCharacter}, Bad{"http://x:70000", ParseErrorKind::InvalidPort},
        Bad{"http://x:65536/", ParseErrorKind::InvalidPort},
        Bad{"http://x:99999999999999999999/", ParseErrorKind::InvalidPort},
        Bad{"http://x:8a/", ParseErrorKind::InvalidPort}, Bad{"http://x:-1/", ParseErrorKind::InvalidPort},
        Bad{"http://1.2.3.256/", ParseErrorKind::InvalidIpv4Address},
        Bad{"http://1.2.3.4.5/", ParseErrorKind::InvalidIpv4Address},
        Bad{"http://256.0.0.1/", ParseErrorKind::InvalidIpv4Address},
        Bad{"http://4294967296/", ParseErrorKind::InvalidIpv4Address},
        Bad{"http://foo.09/", ParseErrorKind::InvalidIpv4Address},
        Bad{"http://0x100000000/", ParseErrorKind::InvalidIpv4Address},
        Bad{"http://1..2/", ParseErrorKind::InvalidIpv4Address},
        Bad{"http://[::1/", ParseErrorKind::InvalidIpv6Address},
        Bad{"http://[1:2:3:4:5:6:7:8:9]/", ParseErrorKind::InvalidIpv6Address},
        Bad{"http://[1::2::3]/", ParseErrorKind::InvalidIpv6Address},
        Bad{"http://[:1]/", ParseErrorKind::InvalidIpv6Address},
        Bad{"http://[1:]/", ParseErrorKind::InvalidIpv6Address},
        Bad{"http://[12345::]/", ParseErrorKind::InvalidIpv6Address},
        Bad{"http://[::1.2.3]/", ParseErrorKind::InvalidIpv6Address},
        Bad{"http://[::01.2.3.4]/", ParseErrorKind::InvalidIpv6Address},
        Bad{"http://[::1.2.3.256]/", ParseErrorKind::InvalidIpv6Address},
        Bad{"http://[g::]/", ParseErrorKind::InvalidIpv6Address}));

#ifndef _WIN32
// The host is non-empty before mapping, so the emptiness is found only after domain processing,
// and it is reported as EmptyHost.
TEST(Url, DomainMappedToNothingIsEmpty) {
  const auto parsed = Url::parse("http://%C2%AD/");  // a soft hyphen maps to nothing
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().text, "EmptyHost");
}

TEST(Url, UnmappableDomainIsIdnaError) {
  // The literal is split because a hex escape consumes every following hex digit, and "b" is one.
  for (std::string_view input : {"http://xn--a.example/",
                                 "http://a\xe2\x80\x8d"
                                 "b/",
                                 "http://%ff/"}) {
    const auto parsed = Url::parse(input);
    ASSERT_FALSE(parsed) << input;
    // Each of these fails domain processing itself, not the character check, so the kind is
    // IdnaError.
    EXPECT_EQ(parsed.error().text, "IdnaError") << input;
  }
}
#endif

TEST(Url, Components) {
  const auto url = Url::parse("https://user:pw@Sub.Example.com:8443/a/b?x=1#frag");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->username(), "user");
  EXPECT_EQ(url->password(), "pw");
  // Only the host is lower-cased. The user, password and path keep their case.
  EXPECT_EQ(url->host(), "sub.example.com");
  EXPECT_EQ(url->domain(), "sub.example.com");
  EXPECT_EQ(url->port(), 8443);
  EXPECT_EQ(url->path(), "/a/b");
  EXPECT_EQ(url->query(), "x=1");
  EXPECT_EQ(url->fragment(), "frag");
  // The origin keeps the non-default port 8443 and leaves out the user, password and path.
  EXPECT_EQ(url->origin(), "https://sub.example.com:8443");
}

// domain() has a value only for HostKind::Domain. "localhost" counts as a domain, while kov, a
// non-special scheme, gets an opaque host.
TEST(Url, DomainIsAbsentForIpEmptyAndOpaqueHosts) {
  const struct {
    std::string_view input;
    HostKind kind;
    bool has_domain;
  } cases[] = {
      {"http://127.0.0.1:5173/", HostKind::Ipv4, false},
      {"http://[::1]/", HostKind::Ipv6, false},
      {"http://localhost:1/", HostKind::Domain, true},
      {"file:///x", HostKind::Empty, false},
      {"mailto:x", HostKind::None, false},
      {"kov://app.localhost/", HostKind::Opaque, false},
  };
  for (const auto& c : cases) {
    const auto url = Url::parse(c.input);
    ASSERT_TRUE(url) << c.input;
    EXPECT_EQ(url->host_kind(), c.kind) << c.input;
    EXPECT_EQ(url->domain().has_value(), c.has_domain) << c.input;
  }
}

// The default port 80 is dropped from the origin. file, data and non-special schemes all have the
// origin "null".
TEST(Url, OriginOfEachScheme) {
  const struct {
    std::string_view input, origin;
  } cases[] = {
      {"http://h:80/x", "http://h"}, {"https://h:444/", "https://h:444"}, {"ws://[::1]:1/", "ws://[::1]:1"},
      {"file:///x", "null"},         {"data:text/plain,x", "null"},       {"kov://app.localhost/", "null"},
  };
  for (const auto& c : cases) {
    const auto url = Url::parse(c.input);
    ASSERT_TRUE(url) << c.input;
    EXPECT_EQ(url->origin(), c.origin) << c.input;
  }
}

struct Relative {
  std::string_view base;
  std::string_view input;
  std::string_view href;
};

std::ostream& operator<<(std::ostream& out, const Relative& c) { return out << c.input << " against " << c.base; }

class ResolvesRelative : public testing::TestWithParam<Relative> {};

TEST_P(ResolvesRelative, AgainstBase) {
  const auto base = Url::parse(GetParam().base);
  ASSERT_TRUE(base);
  // The base is passed by pointer and stays alive in this scope for the whole call.
  const auto parsed = Url::parse(GetParam().input, &*base);
  ASSERT_TRUE(parsed) << parsed.error().text;
  EXPECT_EQ(parsed->href(), GetParam().href);
}

// Worked cases. An empty input keeps the base's query but drops its fragment. "https:x" shares the
// base's special scheme, so x resolves as a path to /x. "http:x" names another scheme, so x
// becomes its host. "//h/x" keeps the base's kov scheme. "d|/x" becomes drive d:.
INSTANTIATE_TEST_SUITE_P(
    Standard, ResolvesRelative,
    testing::Values(Relative{"https://app.localhost/", "index.html", "https://app.localhost/index.html"},
                    Relative{"https://app.localhost/", "", "https://app.localhost/"},
                    Relative{"https://app.localhost/a/b?q#f", "", "https://app.localhost/a/b?q"},
                    Relative{"https://app.localhost/a/b", "c", "https://app.localhost/a/c"},
                    Relative{"https://app.localhost/a/b", "../c", "https://app.localhost/c"},
                    Relative{"https://app.localhost/a/b", "/c?x#y", "https://app.localhost/c?x#y"},
                    Relative{"https://app.localhost/a/b", "?x", "https://app.localhost/a/b?x"},
                    Relative{"https://app.localhost/a/b", "#x", "https://app.localhost/a/b#x"},
                    Relative{"https://app.localhost/a/b", "\\c", "https://app.localhost/c"},
                    Relative{"https://app.localhost/a", "//other.example/x", "https://other.example/x"},
                    Relative{"https://app.localhost/a", "https:x", "https://app.localhost/x"},
                    Relative{"https://app.localhost/a", "http:x", "http://x/"},
                    Relative{"https://app.localhost/a", "Https://x", "https://x/"},
                    Relative{"https://app.localhost/a", "data:text/html,x", "data:text/html,x"},
                    Relative{"kov://app.localhost/a/b", "c", "kov://app.localhost/a/c"},
                    Relative{"kov://app.localhost/a/b", "//h/x", "kov://h/x"},
                    Relative{"file:///C:/a/b", "/x", "file:///C:/x"}, Relative{"file:///a/b", "d|/x", "file:///d:/x"},
                    Relative{"mailto:x", "#f", "mailto:x#f"}));

TEST(Url, AppPathsThatNameNoHostFail) {
  const auto base = Url::parse("https://app.localhost/");
  ASSERT_TRUE(base);
  // Even with a base, a special scheme with slashes but no host, a bare "//", or "wss:" with a
  // different scheme from the base has no host to take, so each fails as EmptyHost.
  for (std::string_view input : {"HTTP://", "ws://", "//", "https://", "wss:"}) {
    const auto parsed = Url::parse(input, &*base);
    ASSERT_FALSE(parsed) << input;
    EXPECT_EQ(parsed.error().text, "EmptyHost") << input;
  }
}

TEST(Url, RelativeAgainstOpaquePathBase) {
  const auto base = Url::parse("mailto:someone");
  ASSERT_TRUE(base);
  // A base with an opaque path cannot resolve a path, although a fragment alone still works, as
  // the "mailto:x" relative case shows.
  const auto parsed = Url::parse("x", &*base);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().text, "RelativeUrlWithCannotBeABaseBase");
}

TEST(Url, SerialisationParsesBackToItself) {
  // Serialising once must give a fixed point: parsing the href again yields the same href.
  for (std::string_view input : {"http://h/a%20b?c#d", "foo:/.//p", "file:///C:/x", "http://[::1]:1/", "sc:x y"}) {
    const auto first = Url::parse(input);
    ASSERT_TRUE(first) << input;
    const auto second = Url::parse(first->href());
    ASSERT_TRUE(second) << first->href();
    EXPECT_EQ(second->href(), first->href());
  }
}

TEST(ParseErrorName, IsTheFailuresOwnName) {
  using enum ParseErrorKind;
  const std::pair<ParseErrorKind, std::string_view> cases[] = {
      {EmptyHost, "EmptyHost"},
      {IdnaError, "IdnaError"},
      {InvalidPort, "InvalidPort"},
      {InvalidIpv4Address, "InvalidIpv4Address"},
      {InvalidIpv6Address, "InvalidIpv6Address"},
      {InvalidDomainCharacter, "InvalidDomainCharacter"},
      {RelativeUrlWithoutBase, "RelativeUrlWithoutBase"},
      {RelativeUrlWithCannotBeABaseBase, "RelativeUrlWithCannotBeABaseBase"},
      {SetHostOnCannotBeABaseUrl, "SetHostOnCannotBeABaseUrl"},
      {Overflow, "Overflow"},
  };
  // For each listed kind, name() and the text of parse_error() both give the enumerator's own
  // spelling.
  for (const auto& [kind, expected] : cases) {
    EXPECT_EQ(name(kind), expected);
    EXPECT_EQ(parse_error(kind).text, expected);
  }
}

}  // namespace
}  // namespace kov::framework::url
