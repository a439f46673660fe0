// The updater's whole road for one offered package, for the updater
// benchmark: checks the manifest at the URL given, says Yes to the offer,
// downloads, verifies and unpacks the package into a new folder under TMPDIR,
// and says No to the restart. Prints each status event; ends with 0 when the
// package was installed ("DONE").
#include <cstdio>
#include <functional>
#include <string>

#include "framework/updater/events.h"
#include "framework/updater/os_system_host.h"
#include "framework/updater/updater.h"

namespace {

using namespace kov::updater;

class BenchHost final : public UpdaterHost {
 public:
  void spawn(std::function<void()> task) override { task(); }
  void ask(const std::string&, const std::string&, std::function<void(bool)> answer) override {
    answer(questions_++ == 0);
  }
  void emit(std::string_view event, const std::string& payload_json) override {
    if (event != events::status) return;
    std::printf("%s\n", payload_json.c_str());
    done = done || payload_json.find(events::done) != std::string::npos;
  }
  void listen(std::string_view, std::function<void()>) override {}

  bool done = false;

 private:
  int questions_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <manifest URL> <public key, base64>\n", argv[0]);
    return 2;
  }
  UpdaterConfig config;
  config.active = true;
  config.dialog = true;
  config.endpoints = {argv[1]};
  config.public_key = argv[2];
  BenchHost host;
  OsSystemHost system({});
  Updater(config, {"Kovdesk", "2.0.1"}, host, system).run_dialog_check();
  return host.done ? 0 : 1;
}
