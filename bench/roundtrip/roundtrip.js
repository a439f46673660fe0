// Command round trips, one after the other: through the framework's bridge
// when it is there, else through the bare window's own message handler. The
// result goes into the window title: "done <calls> <milliseconds>".
const CALLS = 2000;

function bareCall() {
  return new Promise((resolve) => {
    window.__bareSettle = resolve;
    window.webkit.messageHandlers.bare.postMessage("get_tauri_key");
  });
}

const kov = window.__KOV__;
const call = kov ? () => kov.invoke("get_tauri_key") : bareCall;
for (let i = 0; i < 50; i++) await call();  // warm-up
const started = performance.now();
for (let i = 0; i < CALLS; i++) await call();
const title = `done ${CALLS} ${(performance.now() - started).toFixed(1)}`;
if (kov) await kov.window.setTitle(title);
else document.title = title;
