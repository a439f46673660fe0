// The remote configuration document read at every start. It may move the two
// consoles and the official site away from their built-in addresses.

// The time query gives every start an address of its own, past any cache.
export function configAddress(origin, suffix, nowMs) {
  return `${origin}/kov/kov_pc_update/kovconfig_${suffix}.json?t=${nowMs}`
}

// The object may arrive wrapped, e.g. in a callback call: take the stretch from
// the first "{" to the last "}". Null when the text holds no such stretch.
export function objectStretch(text) {
  const start = text.indexOf('{')
  const end = text.lastIndexOf('}')
  return start !== -1 && end > start ? text.slice(start, end + 1) : null
}

const ADDRESS_KEYS = { manage_url: 'manage', chat_url: 'chat', kov_official_url: 'official' }

// A present, truthy value replaces the address as it stands (a number or an
// object too: checking it is the native command's job); null, false, 0 and ""
// keep the current one.
export function applyConfig(addresses, config) {
  for (const [key, field] of Object.entries(ADDRESS_KEYS)) {
    if (config[key]) addresses[field] = config[key]
  }
}

// Reads the document into `addresses`. True once applied; false while the page
// must keep waiting: a status outside 200-299 or a body without an object does
// so silently, a failed request or invalid JSON with a console message.
export async function loadLauncherConfig(address, addresses) {
  try {
    const response = await fetch(address, { credentials: 'omit' })
    if (!response.ok) return false
    const stretch = objectStretch(await response.text())
    if (stretch === null) return false
    applyConfig(addresses, JSON.parse(stretch))
    return true
  } catch (error) {
    console.error('加载配置失败', error)
    return false
  }
}
