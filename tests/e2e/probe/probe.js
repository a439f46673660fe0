// A local page (served under the embedded-asset origin) that exercises the
// command-call bridge and the origin itself. The test names the mode and its
// server's port in the profile: "probe-<port>-<mode>". Results leave by a
// form post, since the page's policy lets it connect to default ports only.
const kov = window.__KOV__;
const outcome = (promise) => promise.then((answer) => ({ answer }), (rejection) => ({ rejection }));

async function asset(path) {
  const response = await fetch(path);
  const body = await response.text();
  return {
    status: response.status,
    type: response.headers.get("content-type"),
    policy: response.headers.get("content-security-policy"),
    allowOrigin: response.headers.get("access-control-allow-origin"),
    isIndex: body.startsWith("<!doctype html>"),
  };
}

function report(port, value) {
  const form = document.createElement("form");
  form.method = "POST";
  form.action = `http://127.0.0.1:${port}/report`;
  const field = document.createElement("input");
  field.type = "hidden";
  field.name = "report";
  field.value = JSON.stringify(value);
  form.appendChild(field);
  document.body.appendChild(form);
  form.submit();
}

async function waitForKey() {
  while (window.tauri_key === undefined) await new Promise((resolve) => setTimeout(resolve, 20));
  return window.tauri_key;
}

const [, port, mode, page] = (await kov.invoke("get_current_profile")).split("-");

if (mode === "calls") {
  report(port, {
    kind: "local",
    pageKey: await waitForKey(),
    key: await outcome(kov.invoke("get_tauri_key", { ignored: true })),
    args: await outcome(kov.invoke("get_args")),
    profile: await outcome(kov.invoke("get_current_profile")),
    otherCase: await outcome(kov.invoke("Get_args")),
    padded: await outcome(kov.invoke(" get_args")),
    empty: await outcome(kov.invoke("")),
    plugin: await outcome(kov.invoke("plugin:shell|open")),
    appName: await outcome(kov.app.getName()),
    appVersion: await outcome(kov.app.getVersion()),
    shellRefused: await outcome(kov.shell.open("https://a")),
    notMine: await outcome(kov.window.close("no_such_window")),
    badLabel: await outcome(kov.window.create("a b")),
    takenLabel: await outcome(kov.window.create("main")),
    badPath: await outcome(kov.window.create("x", { url: "HTTP://" })),
    assets: {
      root: await asset("/"),
      index: await asset("/index.html"),
      missing: await asset("/nowhere/at/all"),
      script: await asset("/probe.js"),
      png: await asset("/pixel.png"),
      svg: await asset("/image.svg"),
    },
  });
} else if (mode === "ask") {
  // The event loop keeps answering while the dialog waits for its answer.
  const answer = kov.dialog.ask("Proceed with the probe?", { title: "Probe question" });
  const whileOpen = await outcome(kov.invoke("get_tauri_key"));
  await kov.window.setTitle("Probe asking");
  report(port, { kind: "ask", whileOpen, answer: await outcome(answer) });
} else if (mode === "frame") {
  await kov.window.setTitle("Probe framed");
  const frame = document.createElement("iframe");
  frame.src = "/frame.html";
  await new Promise((resolve) => {
    frame.onload = resolve;
    document.body.appendChild(frame);
  });
  // Messages are handled in order: once this is answered, the frame's
  // message has been handled too.
  report(port, { kind: "frame", after: await outcome(kov.invoke("get_tauri_key")) });
} else if (mode === "console") {
  // A console window on "localhost", which the grants admit there.
  await kov.window.create("admin_window", {
    url: `http://localhost:${port}/granted`, title: "Granted console", width: 700, height: 500,
  });
} else if (mode === "events") {
  // The local page listens, then opens a console, which emits.
  await kov.event.listen("news", (heard) => report(port, { kind: "main heard", heard }));
  await kov.window.create("admin_window", {
    url: `http://localhost:${port}/granted`, title: "Granted console", width: 700, height: 500,
  });
} else if (mode === "consoles") {
  // The launcher's road to the consoles, on the test's own console page.
  const console = (which) => `http://localhost:${port}/console?${which}`;
  const open = (label, url, title) => outcome(kov.invoke("open_window", { label, url, title }));
  report(port, {
    kind: "consoles",
    first: await open("admin_window", console("admin"), "Console A"),
    again: await open("admin_window", console("other"), "Other title"),
    second: await open("chat_window", console("chat"), "Console B"),
    relative: await open("x_window", "http", "x"),
    appPath: await open("y_window", "HTTP://", "y"),
    dataUrl: await open("a/b", "data:text/html,x", "d"),
    absolute: await open("/abs", console("abs"), "Console C"),
    badLabel: await outcome(kov.invoke("open_window", { label: 5, url: null })),
    instance: await outcome(kov.invoke("spawn_new_instance", { profile: `probe-${port}-child` })),
  });
} else if (mode === "chat") {
  // A page the test serves on 127.0.0.1, which no grant admits, in the
  // console window "chat_window".
  await kov.invoke("open_window", { label: "chat_window", url: `http://127.0.0.1:${port}/${page}`, title: "Chat" });
} else if (mode === "child") {
  report(port, { kind: "child", args: await outcome(kov.invoke("get_args")) });
} else if (mode === "hide") {
  await kov.window.hide();
} else if (mode === "close") {
  await kov.window.close();
}
