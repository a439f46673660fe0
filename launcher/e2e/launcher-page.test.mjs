// The built launcher page in a real browser engine (Debian's Chromium): the
// native side is a double of the framework's page-side API, LauncherConfig
// comes from a local server on an origin of its own.
import assert from 'node:assert/strict'
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises'
import http from 'node:http'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { after, before, beforeEach, describe, it } from 'node:test'
import { fileURLToPath } from 'node:url'
import { chromium } from 'playwright-core'
import { build } from 'vite'

const LAUNCHER = path.dirname(path.dirname(fileURLToPath(import.meta.url)))
const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium'
const SCREENSHOT_DIR = process.env.LAUNCHER_SCREENSHOT_DIR ?? tmpdir()
const BRIDGE = path.join(LAUNCHER, '..', 'src', 'framework', 'bridge')
const PAGE_SCRIPTS = ['relay.js', 'page_script.js', 'page_api.js'].map((name) => path.join(BRIDGE, name))
const SUFFIX = 'e2e4test9x1'
const DEFAULT_CHAT = 'https://chat.e2e.example'
const DEFAULT_OFFICIAL = 'https://www.e2e.example/'

function listen(handler) {
  const server = http.createServer(handler)
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)))
}
const originOf = (server) => `http://127.0.0.1:${server.address().port}`

// The configuration server answers as the running test says (an empty object
// unless it says otherwise) and keeps what it was asked.
const config = { requests: [], answer: null }
const MEDIA_TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml', '.png': 'image/png' }

let configServer, pageServer, browser, dist, workDir, policy

before(async () => {
  configServer = await listen(async (request, response) => {
    config.requests.push({ url: request.url, headers: request.headers })
    await config.answer(response)
  })
  workDir = await mkdtemp(path.join(tmpdir(), 'launcher-e2e-'))
  dist = path.join(workDir, 'dist')
  Object.assign(process.env, {
    VITE_KOV_CONFIG_ORIGIN: originOf(configServer),
    VITE_KOV_CONFIG_SUFFIX: SUFFIX,
    VITE_KOV_MANAGE_URL: 'https://manage.e2e.example',
    VITE_KOV_CHAT_URL: DEFAULT_CHAT,
    VITE_KOV_OFFICIAL_URL: DEFAULT_OFFICIAL,
  })
  await build({ root: LAUNCHER, logLevel: 'warn', build: { outDir: dist, emptyOutDir: true } })

  // The program's own policy, with the hash of the page's empty script, so
  // that inline code or data: images would fail here as they would there.
  // Only connect-src names the configuration server: "http://*" admits the
  // default port alone.
  policy =
    "default-src 'self'; img-src 'self' asset: https://* http://*; " +
    "script-src 'self' 'unsafe-inline' 'unsafe-eval' 'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='; " +
    `style-src 'self' 'unsafe-inline'; connect-src 'self' https://* http://* ws://* wss://* ${originOf(configServer)};`
  pageServer = await listen(async (request, response) => {
    const name = new URL(request.url, 'http://page').pathname
    const file = name === '/' ? '/index.html' : name
    try {
      const body = await readFile(path.join(dist, path.normalize(file)))
      const headers = { 'Content-Type': MEDIA_TYPES[path.extname(file)] ?? 'application/octet-stream' }
      if (file.endsWith('.html')) headers['Content-Security-Policy'] = policy
      response.writeHead(200, headers).end(body)
    } catch {
      response.writeHead(404).end()
    }
  })

  browser = await chromium.launchPersistentContext(path.join(workDir, 'profile'), {
    executablePath: CHROMIUM,
    headless: true,
    viewport: { width: 900, height: 600 },
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      // A display of twice the pixel density, as on many laptops: there the
      // engine keeps widths such as the outline button's 1.5px border, which
      // it snaps to whole pixels at a density of one.
      '--force-device-scale-factor=2',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  })
})

after(async () => {
  await browser?.close()
  configServer?.close()
  pageServer?.close()
  if (workDir) await rm(workDir, { recursive: true, force: true })
})

// Page-side API double: records every call; `answers` maps a command to its
// answer, or to { reject: error } for a rejection.
function installNativeDouble(answers) {
  const calls = []
  const settle = (answer) =>
    typeof answer === 'object' && answer !== null && 'reject' in answer
      ? Promise.reject(answer.reject)
      : Promise.resolve(answer ?? null)
  window.__KOV__ = {
    calls,
    invoke(command, args) {
      calls.push({ command, args })
      return settle(answers[command])
    },
    window: {
      label: 'main',
      close: (label) => (calls.push({ command: 'window.close', args: label }), Promise.resolve()),
      hide: (label) => (calls.push({ command: 'window.hide', args: label }), Promise.resolve()),
    },
    dialog: {
      message: (text, options) => (calls.push({ command: 'dialog.message', args: { text, ...options } }), Promise.resolve()),
    },
  }
}

// For the framework's real page scripts: a stand-in of the message handler
// that the bridge's relay posts to (the relay runs in the page's world here,
// as Chromium has no script worlds for the test). It keeps every call and
// settles it as the engine's reply to the message does, answering by
// `answers[command]` or, for the built-in API, `answers["Module.operation"]`.
function installMessageHandlerDouble(answers) {
  const posted = []
  window.__posted = posted
  const nonce = '0123456789abcdef0123456789abcdef'
  const postMessage = (text) => {
    const [, kind, callback, error] = text.split(' ', 4)
    if (kind !== 'call') return Promise.resolve(null)
    const body = JSON.parse(text.slice([nonce, kind, callback, error].join(' ').length + 1))
    const message = { kind, ...body, callback: Number(callback), error: Number(error) }
    posted.push(message)
    const name = message.module ? `${message.module}.${message.args.op ?? message.cmd}` : message.cmd
    const answer = answers[name]
    const rejected = typeof answer === 'object' && answer !== null && 'reject' in answer
    const [id, value] = rejected ? [message.error, answer.reject] : [message.callback, answer ?? null]
    return new Promise((resolve) => setTimeout(() => resolve(`${id} ${JSON.stringify(value)}`)))
  }
  window.webkit = { messageHandlers: { kov: { postMessage } } }
  // The document's nonce, as the native side hands it after the commit.
  setTimeout(() => window.receive(nonce, 'begin', '4194304'))
}

const withCors = (response) => response.setHeader('Access-Control-Allow-Origin', originOf(pageServer))

// The configuration server keeps its answer back until the returned function
// is called, then answers with `answer(response)`.
function holdConfigAnswer(answer) {
  let release
  const released = new Promise((resolve) => (release = resolve))
  config.answer = async (response) => {
    await released
    withCors(response)
    answer(response)
  }
  return release
}

beforeEach(() => {
  config.requests = []
  config.answer = (response) => {
    withCors(response)
    response.end('{}')
  }
})

// Opens the page; `configRead` settles once the configuration's answer has
// fully arrived, `consoleLine(prefix)` once the page wrote such a line.
// With `realPageScript` the framework's own page scripts stand between the
// page and a double of the message handler; otherwise a double of the
// page-side API takes its place.
async function openLauncher(answers = {}, { realPageScript = false } = {}) {
  const page = await browser.newPage()
  const messages = []
  const waiting = []
  const note = (text) => {
    messages.push(text)
    waiting.filter(({ prefix }) => text.startsWith(prefix)).forEach(({ resolve }) => resolve(text))
  }
  // Only the page's own lines: the engine also logs failed loads on the console.
  page.on('console', (message) => message.location().url.startsWith(originOf(pageServer)) && note(message.text()))
  page.on('pageerror', (error) => note(`page error: ${error.message}`))
  const consoleLine = (prefix) =>
    messages.find((text) => text.startsWith(prefix)) ??
    new Promise((resolve) => waiting.push({ prefix, resolve }))
  const configRead = new Promise((resolve) => {
    const done = (request) => request.url().startsWith(originOf(configServer)) && resolve()
    page.on('requestfinished', done)
    page.on('requestfailed', done)
  })
  if (realPageScript) {
    await page.addInitScript(installMessageHandlerDouble, answers)
    // The window's label, as the native side hands it to the page-side API.
    await page.addInitScript(() => Object.defineProperty(window, '__KOV_WINDOW__', { value: { label: 'main' }, configurable: true }))
    for (const script of PAGE_SCRIPTS) await page.addInitScript({ path: script })
  } else {
    await page.addInitScript(installNativeDouble, answers)
  }
  await page.goto(originOf(pageServer) + '/')
  return { page, messages, consoleLine, configRead }
}

const nativeCalls = (page) => page.evaluate(() => window.__KOV__.calls)
const waitForCalls = (page, count) => page.waitForFunction((n) => window.__KOV__.calls.length >= n, count)

// Lets the page finish with an answer it has received: a task after the next frame.
const pageSettled = (page) =>
  page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))))

async function spinnerOnly(page) {
  await page.locator('.spinner').waitFor()
  assert.equal(await page.locator('.loading > span').textContent(), '系统初始化中...')
  assert.equal(await page.locator('.btn').count(), 0)
}

// Bounds every wait, so that a page that never gets there fails instead of hanging.
const BOUND = { timeout: 60_000 }

// The style table, as the sheet would write it: [selector, { property: value }].
// The engine puts both sides into computed form (a probe element takes each
// row's values), so colours, shadows and gradients compare in any spelling.
// The window is 900 by 600; buttons keep the engine's control font size
// (13.33px), of which their padding .6em 1.2em is 8px 16px.
const DOCUMENT_FONT = '"PingFang SC", "Microsoft YaHei", sans-serif'
const LOADING_STYLES = [
  ['.loading', { padding: '30px', display: 'flex', 'flex-direction': 'column', 'align-items': 'center', gap: '16px' }],
  ['.spinner', {
    width: '40px', height: '40px', 'border-radius': '50%',
    'border-top': '4px solid #fff', 'border-right': '4px solid rgba(255,255,255,.1)', 'border-bottom': '4px solid rgba(255,255,255,.1)',
    'animation-duration': '1s', 'animation-timing-function': 'linear', 'animation-iteration-count': 'infinite',
  }],
  // Only this label takes the page colour: the light scheme's.
  ['.loading > span', { color: '#213547' }],
]
const READY_STYLES = [
  ['html', { 'font-family': DOCUMENT_FONT, 'line-height': '1.5', 'font-weight': '400', 'text-align': 'center' }],
  ['body', { margin: '0px', padding: '0px', 'box-sizing': 'border-box', display: 'flex', 'flex-direction': 'row',
    'align-items': 'center', 'min-width': '320px', 'min-height': '100vh', overflow: 'hidden' }],
  ['.brand', { margin: '0px', padding: '0px', 'box-sizing': 'border-box' }],
  ['.ai-login', { width: '100vw', 'min-height': '100vh', display: 'flex', 'align-items': 'center', 'justify-content': 'center',
    position: 'relative', overflow: 'hidden', 'background-image': 'linear-gradient(135deg, #0066FF 0%, #00C6FF 100%)' }],
  ['.canvas-container', { position: 'absolute', top: '0px', left: '0px', width: '900px', 'z-index': '1', 'pointer-events': 'none' }],
  ['.stats-section', { position: 'relative', 'z-index': '2', width: '900px', display: 'flex', 'align-items': 'center',
    'justify-content': 'center', padding: '20px' }],
  ['.card', { padding: '2em' }],
  ['.logo-outer', { width: '92px', height: '92px', 'margin-top': '0px', 'margin-bottom': '32px', display: 'flex',
    'align-items': 'center', 'justify-content': 'center', 'background-color': '#fffffff2', 'border-radius': '28px',
    'box-shadow': '0 0 0 1px #fff3, 0 8px 16px #00000026' }],
  ['.logo-wrap', { width: '92px', height: '92px', display: 'flex', 'align-items': 'center', 'justify-content': 'center',
    overflow: 'hidden', 'border-radius': '26px', 'background-color': '#fff' }],
  ['.logo', { width: '57.04px', height: '57.04px', 'object-fit': 'contain' }],
  ['.brand-text h1', { 'font-size': '42px', 'font-weight': '900', 'line-height': '1.1', 'margin-bottom': '12px',
    'letter-spacing': '4px', 'text-transform': 'uppercase', 'background-image': 'linear-gradient(180deg, #fff 40%, #c2e5ff)',
    'background-clip': 'text', '-webkit-text-fill-color': 'transparent', filter: 'drop-shadow(0 4px 12px rgba(0,50,120,.4))' }],
  ['.brand-text p', { 'font-size': '15px', 'font-weight': '500', color: '#ffffffd9', 'margin-bottom': '40px',
    'line-height': '1.8', 'letter-spacing': '1px' }],
  ['.actions', { display: 'flex', 'flex-direction': 'column', gap: '20px', 'margin-bottom': '40px' }],
  ...['.btn-primary', '.btn-outline'].map((button) => [button, { height: '64px', 'border-radius': '20px', padding: '8px 16px',
    'font-weight': '700', cursor: 'pointer', 'font-family': DOCUMENT_FONT, display: 'flex', 'flex-direction': 'column',
    'align-items': 'center', 'justify-content': 'center' }]),
  ['.btn-primary', { 'background-color': '#fff', color: '#05f', 'border-top-style': 'none' }],
  ['.btn-outline', { 'background-color': '#ffffff1f', border: '1.5px solid rgba(255,255,255,.4)', color: '#fff' }],
  ['.btn-title', { 'font-size': '18px', 'letter-spacing': '1px' }],
  ['.btn-sub', { 'font-size': '11px', 'font-weight': '500', opacity: '0.7', 'letter-spacing': '1.5px' }],
  ['.meta', { display: 'flex', 'flex-direction': 'row', 'justify-content': 'space-between', 'align-items': 'center', 'font-size': '14px' }],
  ['.trial-link', { color: '#fff', 'font-weight': '500', 'text-decoration-line': 'none', padding: '6px 12px',
    'background-color': '#ffffff1a', 'border-radius': '10px' }],
  ['.version', { color: '#fff9', cursor: 'pointer' }],
]

// [selector, property, expected, actual] for every style that differs.
const styleMismatches = (page, rows) =>
  page.evaluate((rows) => {
    // The probe sits in a plain block of its own, out of the page's flex layout.
    const holder = document.body.appendChild(document.createElement('div'))
    holder.style.cssText = 'position: absolute; display: block; width: 900px'
    const probe = holder.appendChild(document.createElement('div'))
    const found = []
    for (const [selector, styles] of rows) {
      const element = document.querySelector(selector)
      if (!element) {
        found.push([selector, 'missing'])
        continue
      }
      probe.style.cssText = Object.entries(styles).map(([property, value]) => `${property}: ${value}`).join('; ')
      for (const property of Object.keys(styles)) {
        const expected = getComputedStyle(probe).getPropertyValue(property)
        const actual = getComputedStyle(element).getPropertyValue(property)
        if (actual !== expected) found.push([selector, property, expected, actual])
      }
    }
    holder.remove()
    return found
  }, rows)

const box = (page, selector) => page.locator(selector).evaluate((e) => e.getBoundingClientRect().toJSON())

describe('launcher page in Chromium', () => {
  it('is built as five files: the document, one script, one style sheet and two pictures', BOUND, async () => {
    const files = (await readdir(dist, { recursive: true, withFileTypes: true }))
      .filter((entry) => entry.isFile())
      .map((entry) => path.relative(dist, path.join(entry.parentPath, entry.name)))
      .sort()
    const named = (pattern) => files.filter((file) => pattern.test(file))
    const [logo, script, style] = [/^assets\/icon-128-[\w-]+\.png$/, /^assets\/index-[\w-]+\.js$/, /^assets\/index-[\w-]+\.css$/]
      .map((pattern) => named(pattern))
      .map((found) => (assert.equal(found.length, 1, files.join()), found[0]))
    assert.deepEqual(files, [logo, script, style, 'index.html', 'vite.svg'].sort())

    // PNG header: 128 x 128, 8 bits per channel, RGBA (colour type 6), not interlaced.
    const png = await readFile(path.join(dist, logo))
    assert.equal(png.readUInt32BE(16), 128)
    assert.equal(png.readUInt32BE(20), 128)
    assert.deepEqual([...png.subarray(24, 29)], [8, 6, 0, 0, 0])

    const page = await browser.newPage()
    await page.goto(originOf(pageServer) + '/')
    const parsed = await page.evaluate(() => ({
      lang: document.documentElement.lang,
      head: [...document.head.children].map((e) => [e.tagName, ...[...e.attributes].map((a) => `${a.name}=${a.value}`)]),
      title: document.title,
      body: [...document.body.children].map((e) => [e.tagName, e.id]),
    }))
    assert.deepEqual(parsed, {
      lang: 'en',
      head: [
        ['META', 'charset=UTF-8'],
        ['LINK', 'rel=icon', 'type=image/svg+xml', 'href=/vite.svg'],
        ['META', 'name=viewport', 'content=width=device-width, initial-scale=1.0'],
        ['TITLE'],
        ['SCRIPT', 'type=module', 'crossorigin=', `src=/${script}`],
        ['LINK', 'rel=stylesheet', 'crossorigin=', `href=/${style}`],
      ],
      title: 'temp-app',
      body: [['DIV', 'app']],
    })
    assert.equal(await page.locator('img.logo').getAttribute('src'), `/${logo}`)
    await page.close()
  })

  it('shows the spinner, then the buttons, and calls the native side', BOUND, async () => {
    const release = holdConfigAnswer((response) => {
      response.writeHead(200, { 'Content-Type': 'application/javascript' })
      response.end('cb({"manage_url":"http://localhost:9/manage","chat_url":""});')
    })
    const before = Date.now()
    const { page, messages } = await openLauncher({ open_window: 'created_new', open_default_brower: null })

    await spinnerOnly(page)
    await page.screenshot({ path: path.join(SCREENSHOT_DIR, 'launcher-loading.png') })
    release()
    await page.locator('.btn-primary').waitFor()
    assert.equal(await page.locator('.loading').count(), 0)

    assert.equal(config.requests.length, 1)
    const asked = new URL(config.requests[0].url, 'http://config')
    assert.equal(asked.pathname, `/kov/kov_pc_update/kovconfig_${SUFFIX}.json`)
    assert.match(asked.search, /^\?t=\d+$/)
    assert.ok(Number(asked.searchParams.get('t')) >= before && Number(asked.searchParams.get('t')) <= Date.now())
    assert.equal(config.requests[0].headers.origin, originOf(pageServer))
    assert.equal(config.requests[0].headers.cookie, undefined)

    // The background has drawn points, over the whole window.
    await page.waitForFunction(() => {
      const canvas = document.querySelector('.canvas-container > canvas')
      if (canvas.width !== innerWidth || canvas.height !== innerHeight) return false
      const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data
      let drawn = 0
      for (let i = 3; i < pixels.length; i += 4) if (pixels[i] > 0) drawn++
      return drawn > 200
    })
    const screenshot = path.join(SCREENSHOT_DIR, 'launcher-page.png')
    await page.screenshot({ path: screenshot })
    console.log(`screenshot: ${screenshot}`)

    await page.click('.btn-primary')
    await waitForCalls(page, 2)
    await page.click('.btn-outline')
    await waitForCalls(page, 4)
    await page.click('.trial-link')
    await waitForCalls(page, 5)
    assert.deepEqual(await nativeCalls(page), [
      { command: 'open_window', args: { label: 'admin_window', url: 'http://localhost:9/manage', title: 'Kovdesk - 管理后台' } },
      { command: 'window.hide', args: 'main' },
      { command: 'open_window', args: { label: 'chat_window', url: DEFAULT_CHAT, title: 'Kovdesk - 聚合聊天' } },
      { command: 'window.hide', args: 'main' },
      { command: 'open_default_brower', args: { url: DEFAULT_OFFICIAL } },
    ])
    assert.equal(new URL(page.url()).hash, '', 'the trial link is not followed')
    assert.deepEqual(messages, [])
    await page.close()
  })

  it('closes itself after spawned_process and shows a rejected call in a dialog', BOUND, async () => {
    const { page } = await openLauncher({ open_window: 'spawned_process' })
    await page.click('.btn-primary')
    await waitForCalls(page, 2)
    assert.deepEqual((await nativeCalls(page))[1], { command: 'window.close', args: 'main' })
    await page.close()

    const failure = "failed to create window 'admin_window': no display"
    const rejected = await openLauncher({ open_window: { reject: failure } })
    await rejected.page.click('.btn-primary')
    await waitForCalls(rejected.page, 2)
    assert.deepEqual((await nativeCalls(rejected.page))[1], {
      command: 'dialog.message',
      args: { text: `打开管理后台失败：${failure}`, title: '错误', kind: 'error' },
    })
    assert.equal(await rejected.page.locator('.actions > button').count(), 2)
    assert.ok(rejected.messages.some((text) => text.startsWith('打开管理后台失败:')))
    await rejected.page.close()
  })

  it("reaches the native side through the framework's page script", BOUND, async () => {
    const calls = async (page, count) => {
      await page.waitForFunction((n) => window.__posted.filter((m) => m.kind === 'call').length >= n, count)
      const posted = await page.evaluate(() => window.__posted.filter((m) => m.kind === 'call'))
      return posted.map(({ module, cmd, args }) => ({ module, cmd, args }))
    }
    const opened = await openLauncher({ open_window: 'focused_existing' }, { realPageScript: true })
    await opened.page.click('.btn-primary')
    assert.deepEqual(await calls(opened.page, 2), [
      {
        module: undefined,
        cmd: 'open_window',
        args: { label: 'admin_window', url: 'https://manage.e2e.example', title: 'Kovdesk - 管理后台' },
      },
      { module: 'Window', cmd: 'manage', args: { op: 'hide', label: 'main' } },
    ])
    await opened.page.close()

    const failure = "failed to create window 'chat_window': no display"
    const rejected = await openLauncher({ open_window: { reject: failure } }, { realPageScript: true })
    await rejected.page.click('.btn-outline')
    assert.deepEqual((await calls(rejected.page, 2))[1], {
      module: 'Dialog',
      cmd: 'messageDialog',
      args: { text: `打开聚合聊天失败：${failure}`, title: '错误', kind: 'error' },
    })
    await rejected.page.close()
  })

  it('styles the page as its style table says, under the pointer and with the keyboard too', BOUND, async () => {
    const release = holdConfigAnswer((response) => response.end('{}'))
    const { page } = await openLauncher()
    await page.locator('.spinner').waitFor()
    assert.deepEqual(await styleMismatches(page, LOADING_STYLES), [])
    const [spin] = await page.evaluate(() =>
      document.getAnimations().map((a) => [a.effect.target.className, a.effect.getKeyframes().at(-1).transform]))
    assert.deepEqual(spin, ['spinner', 'rotate(360deg)'])
    await page.emulateMedia({ colorScheme: 'dark' })
    assert.deepEqual(await styleMismatches(page, [['.loading > span', { color: '#ffffffde' }]]), [])

    release()
    await page.locator('.btn-primary').waitFor()
    assert.deepEqual(await styleMismatches(page, READY_STYLES), [])
    // The background lies under the whole window; the card's parts are centred.
    assert.deepEqual(await box(page, '.canvas-container'), await box(page, '.ai-login'))
    const actions = await box(page, '.actions')
    for (const selector of ['.btn-primary', '.btn-outline', '.logo-outer']) {
      const { x, width } = await box(page, selector)
      // Layout rounds to fractions of a device pixel.
      assert.ok(Math.abs(x + width / 2 - (actions.x + actions.width / 2)) < 0.1, selector)
    }
    assert.equal((await box(page, '.btn-primary')).width, actions.width)

    for (const selector of ['.btn-primary', '.btn-outline', '.trial-link', '.version']) {
      await page.hover(selector)
      assert.deepEqual(await styleMismatches(page, READY_STYLES), [], `under the pointer: ${selector}`)
    }
    await page.focus('.btn-primary')
    assert.deepEqual(await styleMismatches(page, [['.btn-primary', { 'outline-style': 'auto', 'outline-width': '4px' }]]), [])
    await page.close()
  })

  it('keeps the spinner silently after 404', BOUND, async () => {
    config.answer = (response) => {
      withCors(response)
      response.writeHead(404).end('{}')
    }
    const { page, messages, configRead } = await openLauncher()
    await configRead
    await pageSettled(page)
    await spinnerOnly(page)
    assert.deepEqual(messages, [])
    await page.close()
  })

  it('keeps the spinner and reports an answer refused under the cross-origin rules', BOUND, async () => {
    config.answer = (response) => response.end('{}')
    const { page, consoleLine } = await openLauncher()
    await consoleLine('加载配置失败')
    await spinnerOnly(page)
    await page.close()
  })

  it('sizes the drawing surface to the window when the window changes size', BOUND, async () => {
    const { page } = await openLauncher()
    await page.setViewportSize({ width: 700, height: 500 })
    await page.waitForFunction(() => {
      const canvas = document.querySelector('canvas')
      return canvas.width === 700 && canvas.height === 500
    })
    await page.close()
  })
})
