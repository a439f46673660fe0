// Framework page script: runs at the start of every document in every window,
// before the page's own scripts. Its SHA-256 is the global script hash of the
// security policy, so the text injected is exactly this file.
//
// Pages reach the native side through one global object, window.__KOV__:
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
//
// Wire format (JSON text posted to the "kov" message handler):
//   {"kind":"load","url":...,"token":...}                              page-load report
//   {"kind":"call","cmd":...,"args":{...},"callback":n,"error":m,"token":...[,"module":...]}
// The message handler is reachable from every frame, this script runs in the
// top frame only: the native side hands it a token right after it has run
// (__KOV_IPC__.seal) and drops messages without it, so that a framed page of
// another origin cannot act with its parent's rights.
// The native side settles a call with __KOV_IPC__.settle(id, value), using
// the callback id for an answer and the error id for a rejection, and sends
// page events with __KOV_IPC__.event(name, payload).
(function () {
  "use strict";
  if (window.__KOV_IPC__) return;

  let token = null;
  const post = (message) => {
    message.token = token;
    window.webkit.messageHandlers.kov.postMessage(JSON.stringify(message));
  };
  const pending = new Map();
  const listeners = new Map();
  // Fresh random ids, so that a page cannot guess another call's ids.
  const freshId = () => {
    for (;;) {
      const id = window.crypto.getRandomValues(new Uint32Array(1))[0];
      if (id !== 0 && !pending.has(id)) return id;
    }
  };

  function call(cmd, args, module) {
    return new Promise((resolve, reject) => {
      const callback = freshId();
      pending.set(callback, { resolve });
      const error = freshId();
      pending.set(error, { reject, pair: callback });
      pending.get(callback).pair = error;
      const message = { kind: "call", cmd, args: args || {}, callback, error };
      if (module !== undefined) message.module = module;
      post(message);
    });
  }

  const report = () => post({ kind: "load", url: window.location.href });
  const ipc = {
    // The page-load report waits for the token, which comes at once when the
    // message channel exists.
    seal(value) {
      if (token !== null) return;
      token = value;
      if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kov) report();
      else window.addEventListener("DOMContentLoaded", report, { once: true });
    },
    settle(id, value) {
      const entry = pending.get(id);
      if (!entry) {
        console.warn("[kov] no pending call for answer id " + id);
        return;
      }
      pending.delete(id);
      pending.delete(entry.pair);
      (entry.resolve || entry.reject)(value);
    },
    event(name, payload) {
      for (const handler of listeners.get(name) || []) handler({ event: name, payload });
    },
  };
  Object.defineProperty(window, "__KOV_IPC__", { value: Object.freeze(ipc) });

  const api = (module, cmd, args) => call(cmd, args, module);
  const manage = (op, label, value) =>
    api("Window", "manage", Object.assign({ op }, label === undefined ? {} : { label }, value === undefined ? {} : { value }));

  const kov = {
    invoke: (cmd, args) => call(cmd, args),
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
          if (!listeners.has(name)) listeners.set(name, new Set());
          listeners.get(name).add(handler);
          return () => {
            const set = listeners.get(name);
            if (set) set.delete(handler);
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
