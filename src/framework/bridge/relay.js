// The bridge's relay: runs in the isolated script world "kov" of every
// top-level document, which no script of a page can reach; the message
// handler to the native side exists in this world only.
//
// The native side hands it, right after the document has committed, the
// document's nonce (receive(nonce, "begin", bound)); the relay then sends
// the page-load report and every call of the page, each with that nonce, so
// that a message of a document that has since gone is never taken for one of
// the next. Calls made before the nonce arrives wait for it. The answer to a
// call is the engine's reply to its message, which settles that message's
// promise here and reaches no other document.
//
// This world's built-ins are its own, but the document and the window are
// shared with the page, whose markup can shadow their properties
// (<img name="dispatchEvent"> replaces document.dispatchEvent in every
// world). So everything is taken when the document starts, before any markup
// exists, and called on the object it belongs to; no property of the document
// or the window is read later. The call listener sits first on the window in
// the capturing phase, so no listener of the page runs before it to stop a
// call.
(function () {
  "use strict";
  const uncurry = Function.prototype.bind.bind(Function.prototype.call);
  const win = window;
  const doc = document;
  const dispatch = uncurry(EventTarget.prototype.dispatchEvent);
  const listenOn = uncurry(EventTarget.prototype.addEventListener);
  const handler = window.webkit.messageHandlers.kov;
  const post = uncurry(handler.postMessage);
  let nonce = null;
  let bound = 0;
  const waiting = [];

  const deliver = (text) => dispatch(doc, new CustomEvent("kov:deliver", { detail: text }));

  // A call longer than the bound is cut just past it: the native side then
  // rejects it by its ids without the engine carrying all of it.
  const forward = (text) =>
    post(handler, nonce + " call " + (text.length > bound ? text.slice(0, bound + 1) : text)).then(
      (answer) => deliver("settle " + answer),
      () => {},
    );

  listenOn(
    win,
    "kov:call",
    (request) => {
      const text = request.detail;
      if (typeof text !== "string") return;
      if (nonce === null) waiting.push(text);
      else forward(text);
    },
    true,
  );

  // A document put in the page cache gets a new nonce when it shows again;
  // until then its calls wait. Only the engine's own event counts, and the
  // relay's listener runs before any the page can add.
  listenOn(
    win,
    "pagehide",
    (hiding) => {
      if (hiding.isTrusted && hiding.persisted) nonce = null;
    },
    true,
  );

  Object.defineProperty(win, "receive", {
    value(of, kind, text) {
      if (kind === "begin") {
        // A document shown again from the page cache commits again.
        nonce = of;
        bound = Number(text);
        post(handler, nonce + " load").catch(() => {});
        for (const waited of waiting.splice(0)) forward(waited);
      } else if (kind === "event" && of === nonce) {
        // One sent to the document this one replaced is dropped.
        deliver("event " + text);
      }
    },
  });
})();
