// Framework page script: runs at the start of every document in every window,
// before the page's own scripts. Its SHA-256 is the global script hash of the
// security policy, so the text injected is exactly this file.
//
// It holds the bridge's transport and hands the page-side API (page_api.js,
// run right after it) its primitive in window.__KOV_BRIDGE__:
//   call(module, command, args)   module undefined for a command call; a
//                                 Promise settled by the native side
//   listen(name, handler)         handler({ event, payload }) for each page
//                                 event; returns a function that stops it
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

  const listen = (name, handler) => {
    if (!listeners.has(name)) listeners.set(name, new Set());
    listeners.get(name).add(handler);
    return () => {
      const set = listeners.get(name);
      if (set) set.delete(handler);
    };
  };
  Object.defineProperty(window, "__KOV_BRIDGE__", {
    value: Object.freeze({ call: (module, cmd, args) => call(cmd, args, module), listen }),
    configurable: true,
  });
})();
