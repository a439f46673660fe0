// A framed document posting to the native side directly, as a framed page of
// another origin could: without the top document's token it must be ignored.
window.webkit.messageHandlers.kov.postMessage(JSON.stringify({
  kind: "call", module: "Window", cmd: "manage", args: { op: "setTitle", value: "forged" }, callback: 1, error: 2,
}));
