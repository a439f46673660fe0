import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createApp, nextTick } from 'vue'
import App from '../src/App.vue'
import { CONFIG_ORIGIN, CONFIG_SUFFIX, DEFAULT_CHAT_URL, DEFAULT_MANAGE_URL, DEFAULT_OFFICIAL_URL } from '../src/deployment.js'

// A double of the framework's page-side API; each call answers as the test says.
function installNative({ invoke = async () => 'created_new', close = async () => {}, hide = async () => {} } = {}) {
  const native = {
    invoke: vi.fn(invoke),
    window: { label: 'main', close: vi.fn(close), hide: vi.fn(hide) },
    dialog: { message: vi.fn(async () => {}) },
  }
  window.__KOV__ = native
  return native
}

let apps = []
let consoleError
beforeEach(() => {
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => {
  apps.forEach((app) => app.unmount())
  apps = []
  document.body.innerHTML = ''
  delete window.__KOV__
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
  vi.useRealTimers()
})

function mountLauncher(status, body) {
  const fetch = vi.fn(async () => new Response(body, { status }))
  vi.stubGlobal('fetch', fetch)
  const root = document.createElement('div')
  document.body.append(root)
  const app = createApp(App)
  app.mount(root)
  apps.push(app)
  return { root, fetch }
}

// The stubbed request settles within microtasks; one macrotask turn lets the
// page finish with it, then one tick lets Vue render the outcome.
async function settled() {
  await new Promise((resolve) => setTimeout(resolve, 0))
  await nextTick()
}

async function ready(status = 200, body = '{}') {
  const launcher = mountLauncher(status, body)
  await vi.waitFor(() => expect(launcher.root.querySelector('.btn-primary')).not.toBeNull())
  return launcher
}

const spinnerShown = (root) =>
  root.querySelector('.actions > .loading > .spinner') !== null &&
  root.querySelector('.actions > .loading > span').textContent === '系统初始化中...' &&
  root.querySelector('.btn') === null

describe('the screen', () => {
  it('renders the brand, the spinner and the meta row before the configuration arrives', () => {
    installNative()
    const { root } = mountLauncher(200, '{}')
    for (const path of [
      'main.ai-login > div.canvas-container > canvas',
      'main.ai-login > div.stats-section > section.card > div.brand > div.logo-outer > div.logo-wrap > img.logo',
      'section.card > div.brand > div.brand-text > h1',
      'section.card > div.brand > div.brand-text > p',
      'section.card > div.actions > div.loading > div.spinner',
      'section.card > div.meta > a.trial-link',
      'section.card > div.meta > span.version',
    ]) {
      expect(root.querySelector(path), path).not.toBeNull()
    }
    const logo = root.querySelector('img.logo')
    expect(logo.getAttribute('src')).toMatch(/^\/.*icon-128.*\.png$/)
    expect(logo.getAttribute('alt')).toBe('Logo')
    expect(root.querySelector('h1').textContent).toBe('Kovdesk')
    expect(root.querySelector('.brand-text p').textContent).toBe('Kovdesk-全平台私域智能会话管理系统 | 降本增效获客神器')
    expect(root.querySelector('.trial-link').textContent).toBe('没有账号？申请试用')
    expect(root.querySelector('.trial-link').getAttribute('href')).toBe('#')
    expect(root.querySelector('.version').textContent).toBe('Version 2.0.1')
    expect(spinnerShown(root)).toBe(true)
  })

  it('asks for the configuration once, at its own address', () => {
    installNative()
    const before = Date.now()
    const { fetch } = mountLauncher(200, '{}')
    expect(fetch).toHaveBeenCalledTimes(1)
    const address = new URL(fetch.mock.calls[0][0])
    expect(address.origin + address.pathname).toBe(`${CONFIG_ORIGIN}/kov/kov_pc_update/kovconfig_${CONFIG_SUFFIX}.json`)
    expect(address.search).toMatch(/^\?t=\d+$/)
    expect(Number(address.searchParams.get('t'))).toBeGreaterThanOrEqual(before)
  })

  it('replaces the spinner with the two buttons once the configuration is read', async () => {
    installNative()
    const { root } = await ready()
    const buttons = [...root.querySelectorAll('.actions > button')]
    expect(buttons.map((b) => b.className)).toEqual(['btn btn-primary', 'btn btn-outline'])
    expect(buttons.map((b) => [...b.children].map((s) => `${s.className}:${s.textContent}`))).toEqual([
      ['btn-title:管理端登录', 'btn-sub:MANAGEMENT CONSOLE'],
      ['btn-title:聚合聊天登录', 'btn-sub:MESSAGING CONSOLE'],
    ])
    expect(root.querySelector('.loading')).toBeNull()
  })

  it.each([
    ['404', 404, '{}'],
    ['a body without an object', 200, 'gone'],
  ])('keeps the spinner for good and writes nothing after %s', async (_, status, body) => {
    installNative()
    const { root } = mountLauncher(status, body)
    await settled()
    expect(spinnerShown(root)).toBe(true)
    expect(consoleError).not.toHaveBeenCalled()
  })

  it.each([
    ['404', 404, '{}'],
    ['invalid JSON', 200, '{"manage_url":}'],
  ])('never asks again after %s, however long it stays open', async (_, status, body) => {
    vi.useFakeTimers()
    installNative()
    const { root, fetch } = mountLauncher(status, body)
    await vi.advanceTimersByTimeAsync(10 * 60_000)
    expect(fetch).toHaveBeenCalledTimes(1)
    expect(spinnerShown(root)).toBe(true)
  })

  it('keeps the spinner and reports two objects in a row', async () => {
    installNative()
    const { root } = mountLauncher(200, '{"manage_url":"https://a"}{"chat_url":"https://b"}')
    await settled()
    expect(spinnerShown(root)).toBe(true)
    expect(consoleError).toHaveBeenCalledWith('加载配置失败', expect.any(SyntaxError))
  })

  it('does nothing when the version is clicked', async () => {
    const native = installNative()
    const { root } = await ready()
    root.querySelector('.version').click()
    await settled()
    expect(native.invoke).not.toHaveBeenCalled()
  })
})

const click = async (root, selector) => {
  root.querySelector(selector).click()
  await settled()
}

describe('the console buttons', () => {
  it.each([
    ['.btn-primary', 'admin_window', DEFAULT_MANAGE_URL, 'Kovdesk - 管理后台'],
    ['.btn-outline', 'chat_window', DEFAULT_CHAT_URL, 'Kovdesk - 聚合聊天'],
  ])('%s opens %s at the built-in address after an empty configuration', async (button, label, url, title) => {
    const native = installNative()
    const { root } = await ready()
    await click(root, button)
    expect(native.invoke).toHaveBeenCalledExactlyOnceWith('open_window', { label, url, title })
  })

  it('opens the addresses the configuration gives, and keeps built-in ones for null and empty values', async () => {
    const native = installNative()
    const { root } = await ready(200, 'cb({"manage_url":null,"chat_url":"http://localhost:9/chat"})')
    await click(root, '.btn-primary')
    await click(root, '.btn-outline')
    expect(native.invoke.mock.calls.map(([, args]) => args.url)).toEqual([DEFAULT_MANAGE_URL, 'http://localhost:9/chat'])
  })

  it.each([
    ['spawned_process', 'close'],
    ['created_new', 'hide'],
    ['focused_existing', 'hide'],
  ])('after %s the launcher window is %sd', async (answer, done) => {
    const native = installNative({ invoke: async () => answer })
    const { root } = await ready()
    await click(root, '.btn-primary')
    const other = done === 'close' ? 'hide' : 'close'
    expect(native.window[done]).toHaveBeenCalledExactlyOnceWith('main')
    expect(native.window[other]).not.toHaveBeenCalled()
    expect(native.dialog.message).not.toHaveBeenCalled()
  })

  it('names its own window by the label the framework gives it', async () => {
    const native = installNative()
    native.window.label = 'chat_window'
    const { root } = await ready()
    await click(root, '.btn-outline')
    expect(native.window.hide).toHaveBeenCalledExactlyOnceWith('chat_window')
  })

  it('passes a number from the configuration on unchanged and shows the rejection', async () => {
    const rejection = 'invalid args `url` for command `open_window`: invalid type: integer `42`, expected a string'
    const native = installNative({ invoke: async () => Promise.reject(rejection) })
    const { root } = await ready(200, '{"manage_url":42}')
    await click(root, '.btn-primary')
    expect(native.invoke).toHaveBeenCalledExactlyOnceWith('open_window', {
      label: 'admin_window',
      url: 42,
      title: 'Kovdesk - 管理后台',
    })
    expect(consoleError).toHaveBeenCalledWith('打开管理后台失败:', rejection)
    expect(native.dialog.message).toHaveBeenCalledExactlyOnceWith(`打开管理后台失败：${rejection}`, {
      title: '错误',
      kind: 'error',
    })
    expect(native.window.close).not.toHaveBeenCalled()
    expect(native.window.hide).not.toHaveBeenCalled()

    // The launcher stays as it was: both buttons, and a further press tries again.
    expect(root.querySelectorAll('.actions > button')).toHaveLength(2)
    await click(root, '.btn-primary')
    expect(native.invoke).toHaveBeenCalledTimes(2)
  })

  it('makes a call for every press, also while an earlier one is pending', async () => {
    const native = installNative({ invoke: () => new Promise(() => {}) })
    const { root } = await ready()
    await click(root, '.btn-primary')
    await click(root, '.btn-primary')
    await click(root, '.btn-outline')
    expect(native.invoke.mock.calls.map(([, args]) => args.label)).toEqual(['admin_window', 'admin_window', 'chat_window'])
  })

  it('shows a failed hide under the messaging console text', async () => {
    const native = installNative({ hide: async () => Promise.reject('window not found') })
    const { root } = await ready()
    await click(root, '.btn-outline')
    expect(consoleError).toHaveBeenCalledWith('打开聚合聊天失败:', 'window not found')
    expect(native.dialog.message).toHaveBeenCalledExactlyOnceWith('打开聚合聊天失败：window not found', {
      title: '错误',
      kind: 'error',
    })
  })

  it('shows a failed close too', async () => {
    const native = installNative({ invoke: async () => 'spawned_process', close: async () => Promise.reject('closed') })
    const { root } = await ready()
    await click(root, '.btn-primary')
    expect(native.dialog.message).toHaveBeenCalledExactlyOnceWith('打开管理后台失败：closed', { title: '错误', kind: 'error' })
  })
})

describe('the trial link', () => {
  it('opens the official site in the browser instead of following its target', async () => {
    const native = installNative({ invoke: async () => null })
    const { root } = await ready(200, '{"kov_official_url":"https://trial.example/"}')
    const event = new MouseEvent('click', { bubbles: true, cancelable: true })
    root.querySelector('.trial-link').dispatchEvent(event)
    await settled()
    expect(event.defaultPrevented).toBe(true)
    expect(native.invoke).toHaveBeenCalledExactlyOnceWith('open_default_brower', { url: 'https://trial.example/' })
  })

  it('uses the built-in address and shows nothing when the call is rejected', async () => {
    const native = installNative({ invoke: async () => Promise.reject('failed to open url') })
    const { root } = await ready()
    await click(root, '.trial-link')
    expect(native.invoke).toHaveBeenCalledExactlyOnceWith('open_default_brower', { url: DEFAULT_OFFICIAL_URL })
    expect(native.dialog.message).not.toHaveBeenCalled()
  })
})
