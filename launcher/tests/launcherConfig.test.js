import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { configAddress, loadLauncherConfig } from '../src/launcherConfig.js'

const DEFAULTS = { manage: 'https://m.example', chat: 'https://c.example', official: 'https://o.example/' }
const ADDRESS = 'https://config.example/kov/kov_pc_update/kovconfig_abc.json?t=1'

let consoleError
beforeEach(() => {
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => {
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

const answer = (status, body) => vi.fn(async () => new Response(body, { status }))

it('asks for the suffix document with the time in milliseconds', () => {
  expect(configAddress('http://127.0.0.1:8080', 'k7d2m9x4q1z', 1765550000123)).toBe(
    'http://127.0.0.1:8080/kov/kov_pc_update/kovconfig_k7d2m9x4q1z.json?t=1765550000123',
  )
})

it('sends one GET without credentials', async () => {
  const fetch = answer(200, '{}')
  vi.stubGlobal('fetch', fetch)
  await loadLauncherConfig(ADDRESS, { ...DEFAULTS })
  expect(fetch).toHaveBeenCalledTimes(1)
  expect(fetch).toHaveBeenCalledWith(ADDRESS, { credentials: 'omit' })
})

describe('reading the document', () => {
  it.each([
    // name, status, body, loaded, addresses afterwards
    ['an empty object keeps the built-in addresses', 200, '{}', true, DEFAULTS],
    ['any 2xx status is an answer', 299, '{"chat_url":"https://c2"}', true, { ...DEFAULTS, chat: 'https://c2' }],
    ['404 leaves the page waiting', 404, '{"manage_url":"https://m2"}', false, DEFAULTS],
    ['a redirect status is no answer', 304, '', false, DEFAULTS],
    ['a body without an object leaves the page waiting', 200, 'not configured', false, DEFAULTS],
    ['braces the wrong way round hold no object', 200, '}{', false, DEFAULTS],
    [
      'a wrapped object is read from inside its wrapping',
      200,
      'callback({"manage_url":"https://m2","kov_official_url":"https://o2/"});\n',
      true,
      { ...DEFAULTS, manage: 'https://m2', official: 'https://o2/' },
    ],
    [
      'null, false, zero and the empty text keep the current values',
      200,
      '{"manage_url":null,"chat_url":"","kov_official_url":0,"other":"x"}',
      true,
      DEFAULTS,
    ],
    ['false keeps the current value', 200, '{"chat_url":false}', true, DEFAULTS],
    [
      'any other value replaces the address as it stands',
      200,
      '{"manage_url":42,"chat_url":{"host":"c"},"kov_official_url":[1]}',
      true,
      { manage: 42, chat: { host: 'c' }, official: [1] },
    ],
    ['a body in UTF-8 is read as such', 200, '{"chat_url":"https://聊天.example"}', true, { ...DEFAULTS, chat: 'https://聊天.example' }],
  ])('%s', async (_, status, body, loaded, expected) => {
    vi.stubGlobal('fetch', answer(status, status === 304 ? null : body))
    const addresses = { ...DEFAULTS }
    expect(await loadLauncherConfig(ADDRESS, addresses)).toBe(loaded)
    expect(addresses).toEqual(expected)
    expect(consoleError).not.toHaveBeenCalled()
  })

  it.each([
    ['two objects in a row are no valid JSON', () => answer(200, '{"manage_url":"https://a"}{"chat_url":"https://b"}')],
    ['a broken object is no valid JSON', () => answer(200, '{"manage_url":}')],
    ['a failed request', () => vi.fn(async () => Promise.reject(new TypeError('Failed to fetch')))],
  ])('%s is reported on the console and leaves the page waiting', async (_, fetch) => {
    vi.stubGlobal('fetch', fetch())
    const addresses = { ...DEFAULTS }
    expect(await loadLauncherConfig(ADDRESS, addresses)).toBe(false)
    expect(addresses).toEqual(DEFAULTS)
    expect(consoleError).toHaveBeenCalledTimes(1)
    expect(consoleError.mock.calls[0][0]).toBe('加载配置失败')
    expect(consoleError.mock.calls[0][1]).toBeInstanceOf(Error)
  })
})
