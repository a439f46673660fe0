/*
 * Turns a page's command call into an Invoke and checks the calling document's address against the
 * embedded-asset origin through the access decision. It then sends the call to a rejection, a
 * script-API module or the application's dispatcher. The Invoke is made before any check, so every
 * refusal answers the page through the call's own reply.
 */
#include "framework/access/access.h"
#include "framework/access/allowlist.h"
#include "framework/bridge/message.h"
#include "framework/core/app_core.h"
#include "framework/core/asset_origin.h"
#include "framework/core/invoke_json.h"

namespace kov::framework {

void route_call(AppCore& app, const std::shared_ptr<WindowCore>& window, const Document& document, CallMessage call,
                std::shared_ptr<Reply> reply) {
  std::string module = call.module.value_or("");
  // The document's nonce travels with the call, so listen and unlisten calls made through it are
  // tied to this document.
  auto invoke = make_invoke(Window(window), std::move(call.command), std::move(call.args), call.callback, call.error,
                            std::move(reply), document.nonce);

  auto address = url::Url::parse(document.address);
  if (!address) {
    invoke.reject("the window's address `" + document.address + "` is no URL");
    return;
  }
  // Parsed again for each call from the settings; a host that does not parse rejects every call.
  const auto origin = url::Url::parse(asset_origin(app.settings.asset_host));
  if (!origin) {
    invoke.reject("the embedded-asset host `" + app.settings.asset_host + "` is no host");
    return;
  }
  auto decision = access::decide(window->label, *address, *origin, app.settings.remote_ipc,
                                 access::Call{module, invoke.command()}, app.settings.refusal_docs);
  switch (decision.route) {
    case access::Route::Rejected:
      invoke.reject(decision.rejection);
      return;
    case access::Route::ScriptApi: {
      const auto& args = call_args(invoke);
      auto program = args.find("program");
      // A missing or non-string program argument becomes an empty name, and the allowlist check
      // judges that name.
      auto program_name = program != args.end() && program->is_string() ? program->get<std::string>() : "";
      if (auto allowed = access::check_script_api_call(module, invoke.command(), program_name,
                                                       app.settings.refusal_docs.allowlist);
          !allowed) {
        invoke.reject(allowed.error().text);
        return;
      }
      app.run_script_module(module, std::move(invoke));
      return;
    }
    case access::Route::Dispatcher:
      app.dispatch(std::move(invoke));
      return;
  }
}

void AppCore::run_script_module(std::string_view module, Invoke call) {
  // A module absent from the definition's table rejects the call rather than dropping it, so the
  // page still gets an answer.
  auto it = definition.script_modules_.find(module);
  if (it == definition.script_modules_.end()) {
    call.reject("the `" + std::string(module) + "` module is not available on this platform");
    return;
  }
  it->second(std::move(call));
}

}  // namespace kov::framework
