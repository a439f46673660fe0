// Framework page script: runs in the page's own world at the start of every
// top-level document, before the page's own scripts. Its SHA-256 is the
// global script hash of the security policy, so the text injected is exactly
// this file.
//
// It is the page's end of the bridge and holds nothing a page could use to
// gain rights: the page may replace any function it uses. It hands the
// page-side API (page_api.js, run right after it) its primitive in
// window.__KOV_BRIDGE__:
//   call(module, command, args)   module undefined for a command call; a
//                                 Promise settled by the native side
//   listen(name, handler)         handler({ event, payload }) for each page
//                                 event; returns a function that stops it
//
// It talks to the bridge's relay, which lives in an isolated script world of
// this document (relay.js), through events on this document, which framed
// documents of other origins cannot reach; only strings cross between the
// worlds:
//   "kov:call"     page to relay: "<callback> <error> <JSON body>"
//   "kov:deliver"  relay to page: "settle <id> <JSON value>" or
//                  "event {"event": name, "payload": value}"
// The relay adds what the native side checks (the document's nonce); the
// native side decides each call from its own record of the document.
(function () {
  "use strict";
  const doc = document;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const CallEvent = CustomEvent;

  const pending = new Map();
  const listeners = new Map();
  let lastId = 0;

  function call(module, cmd, args) {
    return new Promise((resolve, reject) => {
      const callback = ++lastId;
      const error = ++lastId;
      const body = { cmd, args: args === undefined ? {} : args };
      if (module !== undefined) body.module = module;
      let text;
      try {
        text = callback + " " + error + " " + stringify(body);
      } catch (e) {
        reject(String(e));
        return;
      }
      pending.set(callback, { settle: resolve, pair: error });
      pending.set(error, { settle: reject, pair: callback });
      dispatch.call(doc, new CallEvent("kov:call", { detail: text }));
    });
  }

  function settle(text) {
    const blank = text.indexOf(" ");
    const id = Number(text.slice(0, blank));
    const entry = pending.get(id);
    if (!entry) return;
    pending.delete(id);
    pending.delete(entry.pair);
    entry.settle(parse(text.slice(blank + 1)));
  }

  function event(text) {
    const message = parse(text);
    for (const entry of listeners.get(message.event) || []) entry.handler(message);
  }

  doc.addEventListener("kov:deliver", (delivery) => {
    const text = delivery.detail;
    if (typeof text !== "string") return;
    if (text.startsWith("settle ")) settle(text.slice(7));
    else if (text.startsWith("event ")) event(text.slice(6));
  });

  // Answers to a document in the page cache are lost: its calls still
  // waiting are refused as it goes there.
  addEventListener("pagehide", (hiding) => {
    if (!hiding.persisted) return;
    const lost = "the page was put in the page cache before the call was answered";
    for (const [id, entry] of pending) if (entry.pair < id) entry.settle(lost);  // the error ids
    pending.clear();
  });

  // A document shown again from the page cache has committed again, and the
  // native side starts every document with no listeners: each is counted
  // there anew.
  addEventListener(
    "pageshow",
    (showing) => {
      if (!showing.isTrusted || !showing.persisted) return;
      for (const [name, entries] of listeners)
        for (let n = entries.size; n > 0; --n) call("Event", "listen", { event: name }).catch(() => {});
    },
    true,
  );

  // One entry per listen, as the native side counts them, even for a
  // handler given twice.
  const listen = (name, handler) => {
    if (!listeners.has(name)) listeners.set(name, new Set());
    const entry = { handler };
    listeners.get(name).add(entry);
    return () => {
      const entries = listeners.get(name);
      if (entries) entries.delete(entry);
    };
  };
  Object.defineProperty(window, "__KOV_BRIDGE__", {
    value: Object.freeze({ call, listen }),
    configurable: true,
  });
})();
