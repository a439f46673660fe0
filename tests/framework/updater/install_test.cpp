// Download, signature check, unpacking and the installer road, against a
// local server, with packages made by zip and signed by minisign.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <random>

#include "fixture.h"
#include "framework/updater/installer_commands.h"
#include "framework/updater/updater.h"
#include "scripted_system.h"

namespace kov::updater::testing {
namespace {

// Status payloads exactly as the app receives them; comparisons are on the whole text, so key
// order and spacing matter.
const std::string downloaded = R"({"status":"DOWNLOADED","error":null})";
const std::string done = R"({"status":"DONE","error":null})";
// Passing the text through nlohmann::json escapes its quotes and backslashes, so the payload
// matches the app's byte for byte, as the '..\evil.txt' case needs.
std::string error_status(const std::string& text) {
  return R"({"status":"ERROR","error":)" + nlohmann::json(text).dump() + "}";
}

using Files = std::vector<std::pair<std::string, std::string>>;

// Fixture for the whole update road. Two key pairs are made once per suite and shared by every
// test. Each test gets a fresh folder whose tmp subfolder is the temporary folder the
// ScriptedSystem reports, plus a local server and a scripted system.
class Install : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keys_ = new_test_folder();
    trusted_ = generate_key_pair(keys_ / "trusted");
    other_ = generate_key_pair(keys_ / "other");
  }
  static void TearDownTestSuite() { fs::remove_all(keys_); }
  // Creates temp_ before each test and makes the scripted system a non-Windows process at a fixed
  // path with two arguments, which the restart tests expect to see again.
  void SetUp() override {
    fs::create_directories(temp_);
    system_.temp = temp_.string();
    system_.executable = "/opt/kovdesk/kovdesk";
    system_.args = {"--profile", "work"};
    system_.windows = false;  // as this system is
  }
  // Removing folder_ also removes temp_ inside it, along with the zip and signature work files
  // made there.
  void TearDown() override { fs::remove_all(folder_); }

  // Offers 2.0.2 with this package and signature; the user says Yes, then
  // `restart` to the restart question.
  void offer(const std::string& package, const std::string& signature, bool restart = false, Route route = {}) {
    // The Route is taken by value, so body and content type are set here while other fields the
    // caller chose, such as chunked, are kept.
    route.body = package;
    route.content_type = "application/zip";
    server_.serve("/pkg.zip", route);
    const nlohmann::json manifest = {{"version", "2.0.2"}, {"url", server_.url("/pkg.zip")}, {"signature", signature}};
    server_.serve("/kov_pc_updater.json", {200, manifest.dump()});
    ScriptedApp app({true, restart});
    // Both a restart and a started installer end in the scripted exit, which throws Exited;
    // catching it lets the recorded statuses, progress and questions still be copied below.
    try {
      Updater(test_config({server_.url("/kov_pc_updater.json")}, trusted_), test_app(), app, system_)
          .run_dialog_check();
    } catch (const ScriptedSystem::Exited&) {
      // The process ended here.
    }
    statuses_ = app.statuses();
    progress_ = app.progress();
    questions_ = app.questions();
  }

  std::string zip(const Files& files) { return zip_files(folder_, files); }
  std::string signed_by(const std::string& data, const KeyPair& key, bool legacy = false) {
    return sign(folder_, data, key, legacy);
  }
  // The one unpacking folder in the temporary folder, or an empty path.
  fs::path unpacked() const {
    // Returns the first entry of temp_ whatever its name; tests empty temp_ before each offer, so
    // that entry is the one unpacking folder.
    for (const auto& entry : fs::directory_iterator(temp_)) return entry.path();
    return {};
  }

  static inline fs::path keys_;
  static inline KeyPair trusted_;
  static inline KeyPair other_;
  // Members are initialised in declaration order, so folder_ must stay declared before temp_,
  // which is built from it.
  fs::path folder_ = new_test_folder();
  fs::path temp_ = folder_ / "tmp";
  LocalServer server_;
  ScriptedSystem system_;
  std::vector<std::string> statuses_;
  std::vector<std::string> progress_;
  std::vector<std::pair<std::string, std::string>> questions_;
};

TEST_F(Install, PackageWithoutInstallerAsksToRestart) {
  // None of these is taken as an installer: not a nested setup.exe, not SETUP.EXE and not
  // Setup.Msi at the top level. The road therefore ends at the restart question.
  // WindowsInstallerIsRefusedOnThisSystem shows that a lowercase setup.exe or a .msi at the top
  // level is taken as one.
  const Files files = {{"readme.txt", "hello"}, {"sub/setup.exe", "MZ"}, {"SETUP.EXE", "MZ"}, {"Setup.Msi", "x"}};
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy Ed signature" : "prehashed ED signature");
    // temp_ is emptied each round so unpacked() finds only this round's folder.
    fs::remove_all(temp_);
    fs::create_directories(temp_);
    const std::string package = zip(files);
    offer(package, signed_by(package, trusted_, legacy));
    ASSERT_EQ(statuses_, (std::vector{downloaded, done}));
    // The second question is the restart one; the first is the offer, answered Yes.
    ASSERT_EQ(questions_.size(), 2u);
    EXPECT_EQ(questions_[1].first, "Ready to Restart");
    EXPECT_EQ(questions_[1].second, "The installation was successful, do you want to restart the application now?");
    EXPECT_EQ(tree(unpacked()),
              (std::vector<std::string>{"SETUP.EXE", "Setup.Msi", "readme.txt", "sub", "sub/setup.exe"}));
    EXPECT_TRUE(unpacked().filename().string().starts_with(".tmp"));
    EXPECT_TRUE(system_.log.empty()) << "No to the restart";
  }
}

TEST_F(Install, YesRestartsWithThisProcesssArguments) {
  const std::string package = zip({{"readme.txt", "hello"}});
  offer(package, signed_by(package, trusted_), true);
  EXPECT_EQ(statuses_, (std::vector{downloaded, done}));
  // A Yes to the restart starts the executable the system reports, with this process's own
  // arguments, and then exits with code 0.
  EXPECT_EQ(system_.log, (std::vector<std::string>{"start /opt/kovdesk/kovdesk", "exit 0"}));
  EXPECT_EQ(system_.started.at(0).arguments, (std::vector<std::string>{"--profile", "work"}));
}

TEST_F(Install, RestartThatCannotStartIsReported) {
  system_.unstartable = {"/opt/kovdesk/kovdesk"};
  const std::string package = zip({{"readme.txt", "hello"}});
  offer(package, signed_by(package, trusted_), true);
  // DONE is reported before the restart is tried; the failed start adds an ERROR status, and the
  // process keeps running.
  EXPECT_EQ(statuses_, (std::vector{downloaded, done, error_status("failed to restart the application: not found")}));
  EXPECT_FALSE(system_.exited);
}

TEST_F(Install, WindowsInstallerIsRefusedOnThisSystem) {
  for (const char* name : {"setup.exe", "kovdesk.msi"}) {
    SCOPED_TRACE(name);
    fs::remove_all(temp_);
    fs::create_directories(temp_);
    const std::string package = zip({{name, "MZ"}, {"readme.txt", "x"}});
    offer(package, signed_by(package, trusted_));
    // After DOWNLOADED, the installer's name is reported in an error, and nothing is started or
    // exited.
    EXPECT_EQ(statuses_, (std::vector{downloaded, error_status(std::string("the update package holds the Windows "
                                                                           "installer '") +
                                                               name +
                                                               "', which cannot be run on this system; "
                                                               "install the update by hand")}));
    EXPECT_TRUE(system_.log.empty());
  }
}

TEST_F(Install, OnWindowsTheUnpackedInstallerStartsAndTheProcessEnds) {
  // On Windows the installer is started through PowerShell under C:\Windows, so only DOWNLOADED is
  // reported before the exit. An .exe gets the installer-program command; an .msi gets the shell
  // command that also starts the executable again.
  system_.windows = true;
  system_.executable = "C:\\Program Files\\Kovdesk\\kovdesk.exe";
  const std::string shell = "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe";
  // Built with no endpoints; the expected commands hold only while its install mode and installer
  // arguments match those of the config that offer builds.
  const auto config = test_config({}, trusted_);
  for (const char* name : {"setup.exe", "kovdesk.msi"}) {
    SCOPED_TRACE(name);
    fs::remove_all(temp_);
    fs::create_directories(temp_);
    // system_ lives across both rounds, so its log and started list are cleared first.
    system_.log.clear();
    system_.started.clear();
    const std::string package = zip({{"docs/readme.txt", "x"}, {name, "MZ"}});
    offer(package, signed_by(package, trusted_));
    EXPECT_EQ(statuses_, std::vector{downloaded});
    EXPECT_EQ(system_.log, (std::vector<std::string>{"start " + shell, "exit 0"}));
    const std::string installer = (unpacked() / name).string();
    ASSERT_EQ(system_.started.size(), 1u);
    EXPECT_EQ(system_.started[0], std::string(name).ends_with(".exe")
                                      ? exe_install_command(shell, installer, config)
                                      : msi_install_command(shell, installer, *system_.executable, config));
  }
}

TEST_F(Install, RefusedPackagesLeaveNothingBehind) {
  const std::string package = zip({{"readme.txt", "hello"}});
  std::string tampered = package;
  // Flips the lowest bit of the middle byte while the signature still covers the original package,
  // so verification fails.
  tampered[tampered.size() / 2] ^= 0x01;
  const std::string garbage = "this is not a zip archive";
  struct Case {
    const char* name;
    std::string served;
    std::string signature;
    std::string error;
  } cases[] = {
      {"signed with another key", package, signed_by(package, other_),
       "Verify signature error: The signature was created with a different key than the one provided"},
      {"tampered package", tampered, signed_by(package, trusted_),
       "Verify signature error: The signature verification failed"},
      {"signature not base64", package, "not base64!", "Signature decoding error: invalid base64 symbol at offset 3"},
      {"signature not minisign", package, base64("untrusted comment: x\nnot a signature\n"),
       "Verify signature error: Invalid encoding in minisign data"},
      {"signature not UTF-8", package, base64("\xFF\xFE"), "the update signature cannot be decoded as UTF-8 text"},
      {"not a zip archive", garbage, signed_by(garbage, trusted_),
       "failed to unpack the update package: Not a zip archive"},
  };
  // Entry names that would not stay inside the folder, each beside a harmless
  // first entry, which is not written either.
  const std::pair<const char*, const char*> refused_names[] = {
      {"", "an entry has an empty name"},
      {"../evil.txt", "the entry '../evil.txt' has a '..' component"},
      {"sub/../../evil.txt", "the entry 'sub/../../evil.txt' has a '..' component"},
      {"sub/../inside.txt", "the entry 'sub/../inside.txt' has a '..' component"},
      {"..\\evil.txt", "the entry '..\\evil.txt' has a '..' component"},
      {"/tmp/evil.txt", "the entry '/tmp/evil.txt' has an absolute name"},
      {"\\evil.txt", "the entry '\\evil.txt' has an absolute name"},
      {"C:evil.txt", "the entry 'C:evil.txt' names a drive"},
      {"C:\\evil.txt", "the entry 'C:\\evil.txt' names a drive"},
  };
  // Each refused name follows a harmless ok.txt in an archive signed with the trusted key, so only
  // the unpacking step can refuse it. Its reason gets the same prefix as the not-a-zip case.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  for (const auto& [name, reason] : refused_names) {
    const std::string archive = zip_with_names(folder_, {"ok.txt", name});
    all.push_back(
        {name, archive, signed_by(archive, trusted_), std::string("failed to unpack the update package: ") + reason});
  }
  // Every case stops right after DOWNLOADED with its own text and starts nothing. In "not
  // base64!", offset 3 is the space after "not", the first symbol base64 does not allow.
  for (const auto& c : all) {
    SCOPED_TRACE(c.name);
    fs::remove_all(temp_);
    fs::create_directories(temp_);
    offer(c.served, c.signature);
    EXPECT_EQ(statuses_, (std::vector{downloaded, error_status(c.error)}));
    EXPECT_TRUE(system_.log.empty());
    // Nothing written but, at most, the empty unpacking folder.
    const auto written = tree(temp_);
    // At most one entry is allowed: the unpacking folder may exist but must stay empty, so ok.txt
    // is not written either.
    EXPECT_LE(written.size(), 1u);
    // A name climbing out of the unpacking folder would land in tmp, which the count above
    // catches, or one level further up, which this checks.
    EXPECT_FALSE(fs::exists(folder_ / "evil.txt"));
  }
}

TEST_F(Install, PackageNotFound) {
  // A 404 for the package is reported as one ERROR status, with no DOWNLOADED before it and no
  // progress. The text carries the status code and reason, and the manifest's signature is never
  // checked.
  server_.serve("/pkg.zip", {404, "gone"});
  const nlohmann::json manifest = {{"version", "2.0.2"}, {"url", server_.url("/pkg.zip")}, {"signature", "c2ln"}};
  server_.serve("/kov_pc_updater.json", {200, manifest.dump()});
  ScriptedApp app({true});
  Updater(test_config({server_.url("/kov_pc_updater.json")}, trusted_), test_app(), app, system_).run_dialog_check();
  EXPECT_EQ(app.statuses(),
            std::vector{error_status("Network error: Download request failed with status: 404 Not Found")});
  EXPECT_TRUE(app.progress().empty());
}

// A package larger than the blocks that hold an unannounced download, in
// both signature forms: progress adds up, and the signature and the archive
// are read across the blocks.
TEST_F(Install, LargePackagesAddUpAndUnpack) {
  std::mt19937 random(7);
  // 5 << 20 is 5242880 bytes; seed 7 makes the same bytes on every run.
  std::string noise(5 << 20, '\0');  // incompressible: the package is as large
  for (char& c : noise) c = static_cast<char>(random());
  const std::string package = zip({{"data.bin", noise}});
  for (const bool chunked : {false, true}) {
    for (const bool legacy : {false, true}) {
      // Covers all four mixes of transfer form and signature form.
      SCOPED_TRACE(std::string(chunked ? "chunked, no Content-Length" : "with Content-Length") +
                   (legacy ? ", legacy Ed signature" : ", prehashed ED signature"));
      fs::remove_all(temp_);
      fs::create_directories(temp_);
      Route route;
      route.chunked = chunked;
      offer(package, signed_by(package, trusted_, legacy), false, route);
      EXPECT_EQ(statuses_, (std::vector{downloaded, done}));
      ASSERT_GT(progress_.size(), 1u);
      std::uint64_t sum = 0;
      for (const auto& payload : progress_) {
        const auto event = nlohmann::json::parse(payload);
        // nlohmann::json keeps object keys sorted, so begin() is the alphabetically first key.
        // This check passes when chunkLength is present and no key sorts before it, whatever order
        // the payload wrote them in.
        ASSERT_EQ(event.begin().key(), "chunkLength");
        sum += event["chunkLength"].get<std::uint64_t>();
        if (chunked) {
          EXPECT_TRUE(event["contentLength"].is_null());
        } else {
          // With Content-Length every event repeats the whole package size; a chunked transfer has
          // no size to give, so the field is null.
          EXPECT_EQ(event["contentLength"], package.size());
        }
      }
      // The chunk lengths together must cover the package exactly, with no piece counted twice or
      // missed.
      EXPECT_EQ(sum, package.size());
      std::ifstream unpacked_file(unpacked() / "data.bin", std::ios::binary);
      EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(unpacked_file), {}) == noise);
    }
  }
}

TEST_F(Install, DownloadHeadersAndRedirects) {
  const std::string package = zip({{"readme.txt", "hello"}});
  server_.serve("/r1", Route::redirect_to("/r2"));
  // Completes the chain /r1 → /r2 → … → /r6 → /pkg.zip, one redirect per hop.
  for (int i = 2; i <= 5; ++i) {
    server_.serve("/r" + std::to_string(i), Route::redirect_to("/r" + std::to_string(i + 1)));
  }
  server_.serve("/r6", Route::redirect_to("/pkg.zip"));
  // Serves a manifest at the given path plus .json (so /r2 gives /r2.json) that points the
  // download at that path, then returns the statuses of one update run.
  const auto run_with = [&](const std::string& first) {
    const nlohmann::json manifest = {
        {"version", "2.0.2"}, {"url", server_.url(first)}, {"signature", signed_by(package, trusted_)}};
    server_.serve("/" + first.substr(1) + ".json", {200, manifest.dump()});
    ScriptedApp app({true});
    Updater(test_config({server_.url("/" + first.substr(1) + ".json")}, trusted_), test_app(), app, system_)
        .run_dialog_check();
    return app.statuses();
  };
  server_.serve("/pkg.zip", {200, package, "application/zip"});
  // Five redirects are followed, a sixth is not.
  EXPECT_EQ(run_with("/r2"), (std::vector{downloaded, done}));
  const auto refused = run_with("/r1");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_TRUE(refused[0].starts_with(R"({"status":"ERROR","error":"Maximum (5) redirects followed)")) << refused[0];
  // Every request other than a manifest, meaning each redirect hop and the package itself, carried
  // the download's Accept and User-Agent headers.
  for (const auto& request : server_.requests()) {
    if (request.path.ends_with(".json")) continue;
    EXPECT_EQ(request.accept, "application/octet-stream") << request.path;
    EXPECT_EQ(request.user_agent, "kovdesk-updater") << request.path;
  }
}

TEST_F(Install, PerPlatformPackageIsTheOneDownloaded) {
  const std::string package = zip({{"readme.txt", "hello"}});
  server_.serve("/win.zip", {200, package, "application/zip"});
  // The windows-x86_64 entry holds the only valid signature and points at the only served package;
  // the top-level url points at a path never served.
  const nlohmann::json manifest = {
      {"version", "2.0.2"},
      {"url", server_.url("/top.zip")},
      {"signature", "dG9w"},
      {"platforms",
       {{"windows-x86_64", {{"url", server_.url("/win.zip")}, {"signature", signed_by(package, trusted_)}}}}}};
  server_.serve("/kov_pc_updater.json", {200, manifest.dump()});
  ScriptedApp app({true});
  Updater(test_config({server_.url("/kov_pc_updater.json")}, trusted_), test_app(), app, system_).run_dialog_check();
  EXPECT_EQ(app.statuses(), (std::vector{downloaded, done}));
  // The top-level URL is never even requested when a platform entry matches.
  for (const auto& request : server_.requests()) EXPECT_NE(request.path, "/top.zip");
}

}  // namespace
}  // namespace kov::updater::testing
