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
(function () {
  "use strict";
  const handler = window.webkit.messageHandlers.kov;
  let nonce = null;
  let bound = 0;
  const waiting = [];

  const deliver = (text) => document.dispatchEvent(new CustomEvent("kov:deliver", { detail: text }));

  // A call longer than the bound is cut just past it: the native side then
  // rejects it by its ids without the engine carrying all of it.
  const forward = (text) =>
    handler
      .postMessage(nonce + " call " + (text.length > bound ? text.slice(0, bound + 1) : text))
      .then((answer) => deliver("settle " + answer), () => {});

  document.addEventListener("kov:call", (request) => {
    const text = request.detail;
    if (typeof text !== "string") return;
    if (nonce === null) waiting.push(text);
    else forward(text);
  });

  // A document put in the page cache gets a new nonce when it shows again;
  // until then its calls wait. Only the engine's own event counts, and the
  // relay's listener runs before any the page can add.
  window.addEventListener(
    "pagehide",
    (hiding) => {
      if (hiding.isTrusted && hiding.persisted) nonce = null;
    },
    true,
  );

  Object.defineProperty(window, "receive", {
    value(of, kind, text) {
      if (kind === "begin") {
        // A document shown again from the page cache commits again.
        nonce = of;
        bound = Number(text);
        handler.postMessage(nonce + " load").catch(() => {});
        for (const waited of waiting.splice(0)) forward(waited);
      } else if (kind === "event" && of === nonce) {
        // One sent to the document this one replaced is dropped.
        deliver("event " + text);
      }
    },
  });
})();
