#include "package_install.h"

#include <filesystem>

#include "events.h"
#include "http_client.h"
#include "http_status.h"
#include "minisign.h"
#include "package_archive.h"
#include "update_error.h"

namespace kov::updater {
namespace {

std::string download(const std::string& url, UpdaterHost& host) {
  HttpRequest request;
  request.url = url;
  request.headers = {"Accept: application/octet-stream", std::string("User-Agent: ") + user_agent};
  request.max_redirects = 5;
  HttpResponse response = http_get(request, [&](std::size_t piece, std::optional<std::uint64_t> content_length) {
    host.emit(events::progress, events::progress_payload(piece, content_length));
  });
  if (!is_success(response.status)) {
    throw UpdateError("Network error: Download request failed with status: " + status_text(response.status));
  }
  host.emit(events::status, events::status_payload(events::downloaded));
  return std::move(response.body);
}

}  // namespace

void download_and_install(const OfferedUpdate& update, const UpdaterConfig& config, UpdaterHost& host,
                          SystemHost& system) {
  const std::string package = download(update.url, host);
  verify_minisign(package, update.signature, config.public_key);

  const auto folder = make_unique_folder(system.temp_dir());
  unpack_zip(package, folder);
  const auto installer = find_installer(folder);
  if (!installer) return;
  if (!system.runs_windows_installers()) {
    throw UpdateError("the update package holds the Windows installer '" +
                      std::filesystem::path(installer->path).filename().string() +
                      "', which cannot be run on this system; install the update by hand");
  }
  start_installer(*installer, update.with_elevated_task, config, system);
}

}  // namespace kov::updater
