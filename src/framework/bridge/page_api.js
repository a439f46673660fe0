// The page-side API: the global object window.__KOV__, built on the bridge's
// one primitive, call(module, command, args), and its event listeners. It
// runs at the start of every top-level document, right after the bridge's
// page script has left the primitive in window.__KOV_BRIDGE__, and the native
// side the window's label in window.__KOV_WINDOW__ (both taken away here,
// before any script of the page runs).
//
// Every function returns a Promise: it resolves with the answer and rejects
// with the error text. `label` names a window; without it the calling window
// is meant. Sizes and positions given are logical pixels; those answered are
// physical pixels (divide by scaleFactor()).
//
//   __KOV__.invoke(cmd, args)                 command call of the application
//   __KOV__.invokeModule(module, op, args)    any module and operation of the
//                                             built-in API, by its wire names
//                                             ("Window", "manage", {op, label, value})
// window
//   label                                     this window's label (a string, not a Promise)
//   create(label, { url, title, width, height, resizable })
//                                             url: absolute, or a path of the application's pages
//   queries, each (label?):
//     scaleFactor()  innerPosition() outerPosition() -> { x, y }
//     innerSize() outerSize() -> { width, height }
//     isFullscreen() isMinimized() isMaximized() isFocused() isDecorated()
//     isResizable() isMaximizable() isMinimizable() isClosable() isVisible() -> boolean
//     title() -> string   theme() -> "light" | "dark"
//     currentMonitor() primaryMonitor() -> { name, position, size, scaleFactor } or null
//     availableMonitors() -> [monitor]
//   actions, each (label?):
//     center() maximize() unmaximize() toggleMaximize() internalToggleMaximize()
//     minimize() unminimize() show() hide() setFocus() startDragging() print()
//     close()                                 closes at once, without a close request
//   requestUserAttention(kind, label?)        kind: "critical" | "informational" | null (stop)
//   setters, each (value, label?):
//     setResizable setMaximizable setMinimizable setClosable setDecorations
//     setAlwaysOnTop setContentProtected setFullscreen setSkipTaskbar
//     setCursorGrab setCursorVisible setIgnoreCursorEvents   value: boolean
//     setTitle(text)   setCursorIcon(name)    name: "default", "hand", "text", "wait", ...
//     setSize({ width, height })   setMinSize(size | null)   setMaxSize(size | null)
//     setPosition({ x, y })        setCursorPosition({ x, y })  (inside the window)
//     setIcon(bytes)                          a PNG image: Uint8Array, ArrayBuffer or array
// dialog
//   message(text, { title, kind })           kind: "info" | "warning" | "error"
//   ask(text, { title, kind })               resolves true for Yes
//   confirm(text, { title, kind })           resolves true for Ok
//   open({ title, defaultPath, filters, multiple, directory })
//                                            filters: [{ name, extensions: ["png", ...] }];
//                                            resolves with a path, a list of paths
//                                            (multiple) or null (cancelled)
//   save({ title, defaultPath, filters })    resolves with a path or null
// event
//   listen(name, handler)                    resolves with a function that stops listening;
//                                            handler receives { event, payload }; the
//                                            document's own, ended by its next one
//   emit(name, payload)
// app       getName() getVersion() getFrameworkVersion() show() hide()
// process   exit(code) relaunch()
// os        platform() version() type() arch() tempDir() locale()
// shell
//   open(url)                                with the system handler, if the
//                                            shell-open pattern admits it
//   execute(program, args)                   start a program (never allowed)
//   write(pid, data)                         to a started program's standard input;
//                                            data: text, or bytes (Uint8Array,
//                                            ArrayBuffer or array)
//   kill(pid)                                stop a started program
// notification  isPermissionGranted() requestPermission() send({ title, body })
(function () {
  "use strict";
  const bridge = window.__KOV_BRIDGE__;
  if (!bridge) return;
  delete window.__KOV_BRIDGE__;
  const own = window.__KOV_WINDOW__;
  delete window.__KOV_WINDOW__;

  // Like the bridge's page script, this runs before any script of the page:
  // the built-ins a call uses are taken now, so that nothing the page
  // replaces later can keep its calls from going out or settling.
  const uncurry = Function.prototype.bind.bind(Function.prototype.call);
  const then = uncurry(Promise.prototype.then);
  const ToString = String;
  const arrayFrom = Array.from;
  const CapturedArrayBuffer = ArrayBuffer;
  const CapturedUint8Array = Uint8Array;
  const isView = ArrayBuffer.isView;

  const api = bridge.call;
  // Objects built by spreading, which defines properties where assigning
  // would run a setter the page put on Object.prototype.
  const manage = (op, label, value) =>
    api("Window", "manage", { op, ...(label === undefined ? {} : { label }), ...(value === undefined ? {} : { value }) });
  const ops = (names, make) => Object.fromEntries(names.map((name) => [name, make(name)]));
  const bytes = (data) => arrayFrom(data instanceof CapturedArrayBuffer ? new CapturedUint8Array(data) : data);

  const windowApi = Object.assign(
    {
      label: own && typeof own.label === "string" ? own.label : undefined,
      create: (label, options) => api("Window", "createWebview", { label, ...options }),
      requestUserAttention: (kind, label) => manage("requestUserAttention", label, kind === undefined ? null : kind),
      setIcon: (data, label) => manage("setIcon", label, bytes(data)),
    },
    ops(
      ["scaleFactor", "innerPosition", "outerPosition", "innerSize", "outerSize", "isFullscreen", "isMinimized",
       "isMaximized", "isFocused", "isDecorated", "isResizable", "isMaximizable", "isMinimizable", "isClosable",
       "isVisible", "title", "currentMonitor", "primaryMonitor", "availableMonitors", "theme",
       "center", "maximize", "unmaximize", "toggleMaximize", "internalToggleMaximize", "minimize", "unminimize",
       "show", "hide", "close", "setFocus", "startDragging", "print"],
      (op) => (label) => manage(op, label),
    ),
    ops(
      ["setResizable", "setMaximizable", "setMinimizable", "setClosable", "setTitle", "setDecorations",
       "setAlwaysOnTop", "setContentProtected", "setSize", "setMinSize", "setMaxSize", "setPosition",
       "setFullscreen", "setSkipTaskbar", "setCursorGrab", "setCursorVisible", "setCursorIcon",
       "setCursorPosition", "setIgnoreCursorEvents"],
      (op) => (value, label) => manage(op, label, value === undefined ? null : value),
    ),
  );

  const kov = {
    invoke: (cmd, args) => api(undefined, cmd, args),
    invokeModule: (module, op, args) => api(ToString(module), ToString(op), args),
    window: windowApi,
    dialog: {
      message: (text, options) => api("Dialog", "messageDialog", { text, ...options }),
      ask: (text, options) => api("Dialog", "askDialog", { text, ...options }),
      confirm: (text, options) => api("Dialog", "confirmDialog", { text, ...options }),
      open: (options) => api("Dialog", "openDialog", options),
      save: (options) => api("Dialog", "saveDialog", options),
    },
    event: {
      listen(name, handler) {
        return then(api("Event", "listen", { event: name }), () => {
          const stop = bridge.listen(name, handler);
          let stopped = false;
          return () => {
            // Once only: the native side counts each listener of a name.
            if (stopped) return Promise.resolve(null);
            stopped = true;
            stop();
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
      show: () => api("App", "show"),
      hide: () => api("App", "hide"),
    },
    process: {
      exit: (code) => api("Process", "exit", { code: code || 0 }),
      relaunch: () => api("Process", "relaunch"),
    },
    os: {
      platform: () => api("Os", "platform"),
      version: () => api("Os", "version"),
      type: () => api("Os", "osType"),
      arch: () => api("Os", "arch"),
      tempDir: () => api("Os", "tempdir"),
      locale: () => api("Os", "locale"),
    },
    shell: {
      open: (url) => api("Shell", "open", { path: url }),
      execute: (program, args) => api("Shell", "execute", { program, args: args || [] }),
      // No program can be started, so both answer that none was.
      write: (pid, data) =>
        api("Shell", "stdinWrite", { pid, buffer: data instanceof CapturedArrayBuffer || isView(data) ? bytes(data) : data }),
      kill: (pid) => api("Shell", "killChild", { pid }),
    },
    notification: {
      isPermissionGranted: () => api("Notification", "isPermissionGranted"),
      requestPermission: () => api("Notification", "requestPermission"),
      send: (options) => api("Notification", "notification", { options: typeof options === "string" ? { title: options } : options }),
    },
  };
  for (const part of Object.values(kov)) if (typeof part === "object") Object.freeze(part);
  Object.defineProperty(window, "__KOV__", { value: Object.freeze(kov), enumerable: true });
})();
