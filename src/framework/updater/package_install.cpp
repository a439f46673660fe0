/*
 * Runs one offered update from download to installer start. download streams the package into a
 * PieceBuffer while feeding the same bytes to a Prehash and sending progress events. It refuses a
 * non-success status only after the body has been received. download_and_install then reads the
 * configured public key and the offered signature and verifies the package. Only after that does
 * it make a temporary folder, unpack the package and look for an installer.
 */
#include "framework/updater/package_install.h"

#include <filesystem>

#include "framework/updater/events.h"
#include "framework/updater/http_client.h"
#include "framework/updater/http_status.h"
#include "framework/updater/minisign.h"
#include "framework/updater/package_archive.h"
#include "framework/updater/piece_buffer.h"

namespace kov::updater {
namespace {

// The package as it arrived, with the hash that prehashed signatures sign.
struct Download {
  PieceBuffer package;
  Blake2b512 prehash;
};

Result<Download, UpdateError> download(const std::string& url, const std::string& user_agent,
                                       const TransferLimits& limits, UpdaterHost& host) {
  HttpRequest request;
  request.url = url;
  request.headers = {"Accept: application/octet-stream", "User-Agent: " + user_agent};
  // At most 5 redirects; the stall and body-size bounds come from TransferLimits.
  request.max_redirects = 5;
  request.stall_limit = limits.stall;
  request.max_body_bytes = limits.max_package_bytes;
  Download result;
  Prehash prehash = KOV_TRY(Prehash::start());
  const HttpHead head = KOV_TRY(http_get(request, [&](std::span<const char> piece, const HttpHead& head) {
    // The client has refused an announced length above the bound.
    if (result.package.size() == 0 && head.content_length) result.package.reserve(*head.content_length);
    result.package.append(piece);
    prehash.update({reinterpret_cast<const unsigned char*>(piece.data()), piece.size()});
    // Each event carries this piece's size and the announced total when there is one.
    host.emit(events::progress, events::progress_payload(piece.size(), head.content_length));
  }));
  // The status is checked after the body has arrived, so an error page's bytes are hashed and then
  // dropped here.
  if (!is_success(head.status)) return fail(errors::download_refused(head.status));
  host.emit(events::status, events::status_payload(events::downloaded));
  result.prehash = prehash.finish();
  return result;
}

}  // namespace

Result<void, UpdateError> download_and_install(const OfferedUpdate& update, const UpdaterConfig& config,
                                               const TransferLimits& limits, UpdaterHost& host, SystemHost& system) {
  const Download downloaded = KOV_TRY(download(update.url, config.user_agent, limits, host));
  // These spans point into `downloaded`'s blocks, which must outlive verification and unpacking.
  const auto pieces = downloaded.package.pieces();
  const MinisignPublicKey key = KOV_TRY(read_minisign_public_key(config.public_key));
  const MinisignSignature signature = KOV_TRY(read_minisign_signature(update.signature));
  // Verification comes before any folder is made or any byte is written.
  KOV_TRY(verify_minisign(signature, key, pieces, downloaded.prehash));

  const auto folder = KOV_TRY(make_unique_folder(system.temp_dir()));
  KOV_TRY(unpack_zip(pieces, folder));
  const auto installer = KOV_TRY(find_installer(folder));
  // With no installer there is nothing to start, and the unpacked folder stays where it is.
  if (!installer) return {};
  // Where Windows programs cannot run, this fails naming only the installer's file name.
  if (!system.runs_windows_installers()) {
    return fail(errors::unsupported_installer(std::filesystem::path(installer->path).filename().string()));
  }
  return start_installer(*installer, update.with_elevated_task, config, system);
}

}  // namespace kov::updater
