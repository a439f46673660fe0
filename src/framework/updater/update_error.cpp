/*
 * Builds every UpdateError the updater returns: each factory pairs one UpdateErrorKind with its
 * message text, often wrapping a lower-level message in a fixed prefix. Callers branch on the kind
 * (the update check tells NoResponse and BodyRead apart), so two factories may share a kind while
 * their texts differ.
 */
#include "framework/updater/update_error.h"

#include "framework/updater/http_status.h"

namespace kov::updater::errors {
namespace {

// Every public factory goes through this one place where kind and text are joined.
UpdateError make(UpdateErrorKind kind, std::string text) { return {kind, std::move(text)}; }

}  // namespace

UpdateError no_response(std::string client_text) { return make(UpdateErrorKind::NoResponse, std::move(client_text)); }

UpdateError body_read_failed(std::string client_text) {
  return make(UpdateErrorKind::BodyRead, std::move(client_text));
}

// Used both when dlopen fails and, with a reason such as "it has no zip_fread", when a symbol is
// missing, giving "failed to load <soname>: it has no zip_fread".
UpdateError library_not_loaded(std::string_view soname, std::string_view reason) {
  return make(UpdateErrorKind::Library, "failed to load " + std::string(soname) + ": " + std::string(reason));
}

UpdateError library_not_initialised(std::string_view what) {
  return make(UpdateErrorKind::Library, "failed to initialise the " + std::string(what));
}

UpdateError not_json(std::string reader_message) { return make(UpdateErrorKind::NotJson, std::move(reader_message)); }

UpdateError bad_manifest(std::string_view detail) {
  return make(UpdateErrorKind::BadManifest, "JSON error: " + std::string(detail));
}

// Keeps the cause's text but not its kind: a BodyRead or NotJson error with text "x" becomes an
// UnreadableManifest error reading "error decoding response body: x".
UpdateError unreadable_manifest(const UpdateError& cause) {
  return make(UpdateErrorKind::UnreadableManifest, "error decoding response body: " + cause.text);
}

UpdateError no_manifest() {
  return make(UpdateErrorKind::NoManifest, "Could not fetch a valid release JSON from the remote");
}

// The syntax error's text passes through unchanged; only the kind marks it as being about the
// running version.
UpdateError bad_current_version(const SyntaxError& syntax) {
  return make(UpdateErrorKind::BadCurrentVersion, syntax.text);
}

UpdateError no_platform_package(std::string_view platform) {
  return make(UpdateErrorKind::NoPlatformPackage,
              "the platform `" + std::string(platform) + "` was not found on the response `platforms` object");
}

UpdateError download_refused(long status) {
  return make(UpdateErrorKind::DownloadRefused,
              "Network error: Download request failed with status: " + status_text(status));
}

// This and signature_not_text share the SignatureDecoding kind, so only their texts tell a base64
// problem from a UTF-8 one.
UpdateError signature_not_base64(std::string_view decoder_message) {
  return make(UpdateErrorKind::SignatureDecoding, "Signature decoding error: " + std::string(decoder_message));
}

UpdateError signature_not_text(std::string_view what) {
  return make(UpdateErrorKind::SignatureDecoding,
              "the update " + std::string(what) + " cannot be decoded as UTF-8 text");
}

UpdateError bad_signature(std::string_view reason) {
  return make(UpdateErrorKind::BadSignature, "Verify signature error: " + std::string(reason));
}

UpdateError temp_folder_failed(const text::OsError& error) {
  // Appended, not "`" + text: gcc 12 at -O3 warns falsely (-Wrestrict) on a
  // one-character literal put before a string.
  std::string text = "`";
  text += text::plain_error(error);
  text += '`';
  return make(UpdateErrorKind::TempFolder, std::move(text));
}

UpdateError unpack_failed(std::string_view detail) {
  return make(UpdateErrorKind::Unpack, "failed to unpack the update package: " + std::string(detail));
}

UpdateError unsupported_installer(std::string_view file_name) {
  return make(UpdateErrorKind::UnsupportedInstaller,
              "the update package holds the Windows installer '" + std::string(file_name) +
                  "', which cannot be run on this system; install the update by hand");
}

UpdateError installer_not_started(std::string_view path, const text::OsError& error) {
  return make(UpdateErrorKind::InstallerStart,
              "failed to start the installer '" + std::string(path) + "': " + text::plain_error(error));
}

// Reached from the restart path with either a fixed reason or an OS error's plain text.
UpdateError restart_failed(std::string_view reason) {
  return make(UpdateErrorKind::Restart, "failed to restart the application: " + std::string(reason));
}

}  // namespace kov::updater::errors
