// Framework page script: runs in the page's own world at the start of every
// top-level document, before the page's own scripts. Its SHA-256 is the
// global script hash of the security policy, so the text injected is exactly
// this file.
//
// It is the page's end of the bridge and holds nothing a page could use to
// gain rights: whatever the page reads of it or replaces decides nothing on
// the native side. It hands the page-side API (page_api.js, run right after
// it) its primitive in window.__KOV_BRIDGE__:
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
//
// Nothing the page does may keep its own calls from settling: every built-in
// used after this script has run is taken now, before any script of the page
// can replace it, and called on the object it belongs to; no property of the
// document or the window is read later, since the page's markup can shadow
// them (<img name="dispatchEvent"> replaces document.dispatchEvent). Both
// listeners sit first on the window in the capturing phase, so no listener of
// the page runs before them to stop the delivery.
(function () {
  "use strict";
  // uncurry(f)(self, ...args) is f.call(self, ...args) without looking up
  // Function.prototype.call when it runs.
  const uncurry = Function.prototype.bind.bind(Function.prototype.call);
  const getter = (prototype, name) => uncurry(Object.getOwnPropertyDescriptor(prototype, name).get);

  const win = window;
  const doc = document;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const ToString = String;
  const ToNumber = Number;
  const CapturedPromise = Promise;
  const CapturedSet = Set;
  const CallEvent = CustomEvent;
  const dispatch = uncurry(EventTarget.prototype.dispatchEvent);
  const listenOn = uncurry(EventTarget.prototype.addEventListener);
  const detailOf = getter(CustomEvent.prototype, "detail");
  const persistedOf = getter(PageTransitionEvent.prototype, "persisted");
  const startsWith = uncurry(String.prototype.startsWith);
  const slice = uncurry(String.prototype.slice);
  const indexOf = uncurry(String.prototype.indexOf);
  const mapGet = uncurry(Map.prototype.get);
  const mapSet = uncurry(Map.prototype.set);
  const mapHas = uncurry(Map.prototype.has);
  const mapDelete = uncurry(Map.prototype.delete);
  const mapClear = uncurry(Map.prototype.clear);
  const mapForEach = uncurry(Map.prototype.forEach);
  const setAdd = uncurry(Set.prototype.add);
  const setDelete = uncurry(Set.prototype.delete);
  const setForEach = uncurry(Set.prototype.forEach);
  const setSize = getter(Set.prototype, "size");
  const then = uncurry(Promise.prototype.then);
  const ignore = () => {};

  const pending = new Map();
  const listeners = new Map();
  let lastId = 0;

  function call(module, cmd, args) {
    return new CapturedPromise((resolve, reject) => {
      const callback = ++lastId;
      const error = ++lastId;
      // Built without a prototype, so that no property the page puts on
      // Object.prototype (a setter, a toJSON) reaches the body.
      const body =
        module === undefined
          ? { __proto__: null, cmd, args: args === undefined ? {} : args }
          : { __proto__: null, cmd, module, args: args === undefined ? {} : args };
      let text;
      try {
        text = callback + " " + error + " " + stringify(body);
      } catch (e) {
        reject(ToString(e));
        return;
      }
      mapSet(pending, callback, { __proto__: null, settle: resolve, pair: error });
      mapSet(pending, error, { __proto__: null, settle: reject, pair: callback });
      dispatch(doc, new CallEvent("kov:call", { __proto__: null, detail: text }));
    });
  }

  function settle(text) {
    const blank = indexOf(text, " ");
    const id = ToNumber(slice(text, 0, blank));
    const entry = mapGet(pending, id);
    if (!entry) return;
    mapDelete(pending, id);
    mapDelete(pending, entry.pair);
    entry.settle(parse(slice(text, blank + 1)));
  }

  function event(text) {
    const message = parse(text);
    const entries = mapGet(listeners, message.event);
    if (entries) setForEach(entries, (entry) => entry.handler(message));
  }

  listenOn(
    win,
    "kov:deliver",
    (delivery) => {
      const text = detailOf(delivery);
      if (typeof text !== "string") return;
      if (startsWith(text, "settle ")) settle(slice(text, 7));
      else if (startsWith(text, "event ")) event(slice(text, 6));
    },
    true,
  );

  // Answers to a document in the page cache are lost: its calls still
  // waiting are refused as it goes there.
  listenOn(
    win,
    "pagehide",
    (hiding) => {
      if (!hiding.isTrusted || !persistedOf(hiding)) return;
      const lost = "the page was put in the page cache before the call was answered";
      mapForEach(pending, (entry, id) => {
        if (entry.pair < id) entry.settle(lost); // the error ids
      });
      mapClear(pending);
    },
    true,
  );

  // A document shown again from the page cache has committed again, and the
  // native side starts every document with no listeners: each is counted
  // there anew.
  listenOn(
    win,
    "pageshow",
    (showing) => {
      if (!showing.isTrusted || !persistedOf(showing)) return;
      mapForEach(listeners, (entries, name) => {
        for (let n = setSize(entries); n > 0; --n) then(call("Event", "listen", { event: name }), undefined, ignore);
      });
    },
    true,
  );

  // One entry per listen, as the native side counts them, even for a
  // handler given twice.
  const listen = (name, handler) => {
    if (!mapHas(listeners, name)) mapSet(listeners, name, new CapturedSet());
    const entry = { __proto__: null, handler };
    setAdd(mapGet(listeners, name), entry);
    return () => {
      const entries = mapGet(listeners, name);
      if (entries) setDelete(entries, entry);
    };
  };
  Object.defineProperty(win, "__KOV_BRIDGE__", {
    value: Object.freeze({ call, listen }),
    configurable: true,
  });
})();
