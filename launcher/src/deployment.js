// Where the vendor's services live: build settings handed to Vite by the build
// (see vite.config.js), fixed into the page when it is built.
export const CONFIG_ORIGIN = import.meta.env.VITE_KOV_CONFIG_ORIGIN
export const CONFIG_SUFFIX = import.meta.env.VITE_KOV_CONFIG_SUFFIX
export const DEFAULT_MANAGE_URL = import.meta.env.VITE_KOV_MANAGE_URL
export const DEFAULT_CHAT_URL = import.meta.env.VITE_KOV_CHAT_URL
export const DEFAULT_OFFICIAL_URL = import.meta.env.VITE_KOV_OFFICIAL_URL
