// The page-side API: the global object window.__KOV__, built on the bridge's
// one primitive, call(module, command, args), and its event listeners. It
// runs at the start of every top-level document, right after the bridge's
// page script has left the primitive in window.__KOV_BRIDGE__ (taken away
// here, before any script of the page runs).
//
//   __KOV__.invoke(cmd, args)          command call; resolves with the answer,
//                                      rejects with the error value (a string)
//   __KOV__.window.create(label, { url, title, width, height, resizable })
//                                      url: absolute, or a path of the application's pages
//   __KOV__.window.close(label?)       close a window at once (no close request)
//   __KOV__.window.hide(label?)        hide a window
//   __KOV__.window.show(label?)        show a window
//   __KOV__.window.setTitle(title, label?)
//   __KOV__.dialog.message(text, { title, kind })   kind: "info" | "warning" | "error"
//   __KOV__.dialog.ask(text, { title, kind })       resolves true for Yes
//   __KOV__.dialog.confirm(text, { title, kind })   resolves true for Ok
//   __KOV__.event.listen(name, handler)  resolves with a function that stops listening;
//                                        handler receives { event, payload }
//   __KOV__.event.emit(name, payload)
//   __KOV__.app.getName() / getVersion() / getFrameworkVersion()
//   __KOV__.process.exit(code) / relaunch()
//   __KOV__.shell.open(url)
// Without label the calling window is meant. Every call returns a Promise.
(function () {
  "use strict";
  const bridge = window.__KOV_BRIDGE__;
  if (!bridge) return;
  delete window.__KOV_BRIDGE__;

  const api = bridge.call;
  const manage = (op, label, value) =>
    api("Window", "manage", Object.assign({ op }, label === undefined ? {} : { label }, value === undefined ? {} : { value }));

  const kov = {
    invoke: (cmd, args) => api(undefined, cmd, args),
    window: {
      create: (label, options) => api("Window", "createWebview", Object.assign({ label }, options)),
      close: (label) => manage("close", label),
      hide: (label) => manage("hide", label),
      show: (label) => manage("show", label),
      setTitle: (title, label) => manage("setTitle", label, title),
    },
    dialog: {
      message: (text, options) => api("Dialog", "messageDialog", Object.assign({ text }, options)),
      ask: (text, options) => api("Dialog", "askDialog", Object.assign({ text }, options)),
      confirm: (text, options) => api("Dialog", "confirmDialog", Object.assign({ text }, options)),
    },
    event: {
      listen(name, handler) {
        return api("Event", "listen", { event: name }).then(() => {
          const stop = bridge.listen(name, handler);
          return () => {
            stop();
            return api("Event", "unlisten", { event: name });
          };
        });
      },
      emit: (name, payload) => api("Event", "emit", { event: name, payload }),
    },
    app: {
      getName: () => api("App", "getAppName"),
      getVersion: () => api("App", "getAppVersion"),
      getFrameworkVersion: () => api("App", "getFrameworkVersion"),
    },
    process: {
      exit: (code) => api("Process", "exit", { code: code || 0 }),
      relaunch: () => api("Process", "relaunch"),
    },
    shell: {
      open: (url) => api("Shell", "open", { path: url }),
    },
  };
  Object.defineProperty(window, "__KOV__", { value: Object.freeze(kov), enumerable: true });
})();
