#pragma once

// The updater's failures: one payload, a kind and the text that pages
// receive in the update status event. Each kind's text takes its form here,
// in its factory, from the detail that the place finding the failure knows;
// code that branches on a failure reads its kind. A text not in its format
// is first a SyntaxError (syntax_error.h), which the reader of that text
// turns into one of these.

#include <string>
#include <string_view>

#include "base/result.h"
#include "framework/updater/syntax_error.h"
#include "text/os_error.h"

namespace kov::updater {

enum class UpdateErrorKind {
  NoResponse,            // no answer from a server: the next endpoint may answer
  BodyRead,              // a 2xx answer whose body could not be read whole
  Library,               // a library opened on first use cannot be opened or set up
  NotJson,               // a manifest that is not a JSON document
  BadManifest,           // a JSON document that is no manifest: the next endpoint's may be
  UnreadableManifest,    // a manifest answer that is unreadable or not JSON: the check ends
  NoManifest,            // no endpoint gave a manifest
  BadCurrentVersion,     // the running program's own version is no version
  NoPlatformPackage,     // the manifest offers nothing for this platform
  DownloadRefused,       // the package server answered outside 2xx
  SignatureDecoding,     // the key or signature is not base64 of UTF-8 text
  BadSignature,          // the signature is malformed or does not hold
  TempFolder,            // the unpacking folder cannot be made or listed
  Unpack,                // the package cannot be unpacked
  UnsupportedInstaller,  // a Windows installer on a system that cannot run it
  InstallerStart,        // the installer program cannot be started
  Restart,               // the program cannot be started again
};

using UpdateError = Error<UpdateErrorKind>;

namespace errors {

// The HTTP client's own text, as it is.
UpdateError no_response(std::string client_text);
UpdateError body_read_failed(std::string client_text);

// "failed to load <soname>: <reason>"; "failed to initialise the <what>".
UpdateError library_not_loaded(std::string_view soname, std::string_view reason);
UpdateError library_not_initialised(std::string_view what);

// The JSON reader's message, as it is.
UpdateError not_json(std::string reader_message);
// "JSON error: " + what is wrong with the document.
UpdateError bad_manifest(std::string_view detail);
// "error decoding response body: " + the text of `cause`.
UpdateError unreadable_manifest(const UpdateError& cause);
UpdateError no_manifest();
UpdateError bad_current_version(const SyntaxError& syntax);
UpdateError no_platform_package(std::string_view platform);

// "Network error: Download request failed with status: 404 Not Found".
UpdateError download_refused(long status);
// "Signature decoding error: " + the base64 decoder's message.
UpdateError signature_not_base64(std::string_view decoder_message);
// `what` ("signature", "public key") decoded is not UTF-8 text.
UpdateError signature_not_text(std::string_view what);
// "Verify signature error: " + why.
UpdateError bad_signature(std::string_view reason);

// The OS error in plain text between grave accents.
UpdateError temp_folder_failed(const text::OsError& error);
// "failed to unpack the update package: " + what went wrong.
UpdateError unpack_failed(std::string_view detail);
UpdateError unsupported_installer(std::string_view file_name);
UpdateError installer_not_started(std::string_view path, const text::OsError& error);
// "failed to restart the application: " + why.
UpdateError restart_failed(std::string_view reason);

}  // namespace errors

}  // namespace kov::updater
