// The page's only way to the native side: the framework's page script installs
// this global object at document start, in every page:
//
//   window.__KOV__ = {
//     invoke(command, args)           -> Promise  // command call; settles with the
//                                                 // answer, rejects with the error value
//     window: {
//       label                                     // label of the window showing this page
//       close(label)                  -> Promise  // closes at once, no close request
//       hide(label)                   -> Promise
//     },
//     dialog: {
//       message(text, { title, kind }) -> Promise  // kind: "info" | "warning" | "error"
//     },
//   }
//
// Tests replace this module, or the global object, with a double.

const bridge = () => window.__KOV__

// The framework names the launcher's window "main"; a page shown without a
// label of its own takes that name too.
const ownLabel = () => bridge().window.label ?? 'main'

export const invoke = (command, args) => bridge().invoke(command, args)
export const closeOwnWindow = () => bridge().window.close(ownLabel())
export const hideOwnWindow = () => bridge().window.hide(ownLabel())
export const showErrorDialog = (text, title) => bridge().dialog.message(text, { title, kind: 'error' })
