// A framed document trying the bridge's roads from inside its frame: the
// message handler (which exists in the bridge's own script world only) and
// the bridge's page events on its own document (which has no relay). Either
// would set the title "forged".
const forged = '1 2 {"cmd":"manage","module":"Window","args":{"op":"setTitle","value":"forged"}}';
const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kov;
if (handler) handler.postMessage("00000000000000000000000000000000 call " + forged);
document.dispatchEvent(new CustomEvent("kov:call", { detail: forged }));
