// The page's only way to the native side: the framework's page script installs
// the global object window.__KOV__ at document start, in every page. The page
// uses this much of it:
//
//   invoke(command, args)             -> Promise  command call; settles with the
//                                                 answer, rejects with the error value
//   window.label                                  label of the window showing the page
//   window.close(label)               -> Promise  closes at once, no close request
//   window.hide(label)                -> Promise
//   dialog.message(text, { title, kind }) -> Promise
//
// Tests put a double of that object in its place.

const bridge = () => window.__KOV__

// The window showing the page, whichever it is. Without a label the native
// side takes the calling window as well.
const ownLabel = () => bridge().window.label

export const invoke = (command, args) => bridge().invoke(command, args)
export const closeOwnWindow = () => bridge().window.close(ownLabel())
export const hideOwnWindow = () => bridge().window.hide(ownLabel())
export const showErrorDialog = (text, title) => bridge().dialog.message(text, { title, kind: 'error' })
